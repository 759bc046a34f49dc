#!/usr/bin/env bash
# Fails when any object of a build read the plain SQLite header (/usr/include/sqlite3.h) instead of
# SQLCipher's. Where another package left the plain header, a target that is not given SQLCipher's
# include folder still compiles, against the wrong engine's declarations; a fresh machine then
# cannot build at all. The dependency records of the build name every header each object read.
#   scripts/check-engine-header.sh <build folder>
set -euo pipefail
build=${1:?usage: $0 <build folder>}
offenders=$(ninja -C "$build" -t deps | awk '
    /^[^[:space:]].*: #deps/ { object = $1; sub(/:$/, "", object) }
    /^[[:space:]]+\/usr\/include\/sqlite3(ext)?\.h$/ { print "  " object }' | sort -u)
if [ -n "$offenders" ]; then
    echo "These objects read the plain SQLite header instead of SQLCipher's (give their target" >&2
    echo "SQLCipher's include folder through PkgConfig::SQLCIPHER, or include platform/db instead):" >&2
    echo "$offenders" >&2
    exit 1
fi
echo "engine header: every object of $build read SQLCipher's"
