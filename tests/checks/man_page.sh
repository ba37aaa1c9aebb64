#!/bin/sh
# Renders a manual page with every groff warning on; fails, showing them,
# when groff says anything.  Usage: man_page.sh PAGE
warnings=$(groff -ww -man -Tutf8 -z "$1" 2>&1) && [ -z "$warnings" ] || {
    echo "$warnings"
    exit 1
}
