#!/usr/bin/env bash
# validate.sh desktop|metainfo|man FILE [VERSION]
# The file passes its validator with nothing to report. The metadata must
# also carry the release VERSION and a screenshot.
set -uo pipefail
# The tools' own messages in plain English, and no complaint about a locale
# the machine lacks among them.
export LC_ALL=C.UTF-8

kind=$1
file=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

case "${kind}" in
desktop)
    # Exits 0 on warnings and hints too: any word of it counts.
    out=$(desktop-file-validate "${file}" 2>&1) || fail "desktop-file-validate rejects ${file}:"$'\n'"${out}"
    [ -z "${out}" ] || fail "desktop-file-validate has remarks on ${file}:"$'\n'"${out}"
    ;;
metainfo)
    version=${3:?the release version}
    # Strict: infos fail too. Plain http is the service address the build was
    # given (a local sandbox by default), so it is no fault of the file.
    out=$(appstreamcli validate --no-net --strict \
        --override=url-not-secure=pedantic,screenshot-media-url-not-secure=pedantic "${file}" 2>&1) ||
        fail "appstreamcli rejects ${file}:"$'\n'"${out}"
    grep -q "<release version=\"${version}\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"" "${file}" ||
        fail "${file} has no release ${version} with its date"
    grep -q '<screenshot type="default">' "${file}" || fail "${file} has no default screenshot"
    grep -q '<image type="source" width="[0-9]*" height="[0-9]*">https\?://[^<]*\.png</image>' "${file}" ||
        fail "${file}: the screenshot has no PNG address with its size"
    ;;
man)
    # mandoc's lint at warning level, then the man-db and groff path that
    # `man` takes, whose warnings go to stderr.
    out=$(mandoc -T lint -W warning "${file}" 2>&1) || fail "mandoc finds faults in ${file}:"$'\n'"${out}"
    out=$(MANWIDTH=80 man --warnings=all -l "${file}" 2>&1 >/dev/null) ||
        fail "man cannot show ${file}:"$'\n'"${out}"
    [ -z "${out}" ] || fail "man warns about ${file}:"$'\n'"${out}"
    page=$(MANWIDTH=80 man -l "${file}" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "SANDBOX LAUNCHER"; do
        grep -q "^${section}\$" <<<"${page}" || fail "${file} has no section ${section}"
    done
    ;;
*)
    fail "unknown kind ${kind}"
    ;;
esac
echo "${file}: valid"
