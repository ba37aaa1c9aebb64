#!/bin/sh
# Renders manual pages with every groff warning on; fails, showing them,
# when groff says anything of any.  Usage: man_page.sh PAGE...
for page; do
    warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1) && [ -z "$warnings" ] || {
        echo "$page: $warnings"
        exit 1
    }
done
