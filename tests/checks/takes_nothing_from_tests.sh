#!/bin/sh
# Fails, naming each place, where a file in the folders given takes code
# from tests/: an include of one of its headers, or a build rule that names
# one of its files.  The tests link the product, never the reverse.
found=$(grep -rnE '#include[[:space:]]*"tests/|PROJECT_SOURCE_DIR\}/tests/|\.\./tests/' "$@")
status=$?
[ "$status" -le 1 ] || exit 2
if [ -n "$found" ]; then
    printf '%s\n' "$found"
    echo "takes_nothing_from_tests: the lines above take code from tests/"
    exit 1
fi
