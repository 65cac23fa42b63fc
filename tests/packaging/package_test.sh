#!/usr/bin/env bash
# package_test.sh BUILD_DIR
# Makes the Debian package from what the build tree has built (nothing is
# rebuilt), checks its dependencies and its files, unpacks it into a scratch
# root and starts the program from there in German: the sign-in window it
# opens at start must have its German title, so the catalogue was found in
# the unpacked tree, and the main window must carry the program icon.
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
program_pid=
cleanup() {
    if [ -n "${program_pid}" ]; then
        kill "${program_pid}" 2>/dev/null || true
        wait "${program_pid}" 2>/dev/null || true
    fi
    rm -rf "${scratch}"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package is made from what the build tree holds. With the build's own
# Makefile generator cpack would first make the "preinstall" target, which
# builds everything, one job at a time; a generator without that step makes
# cpack go straight to the install, where a file not yet built fails.
if ! cpack --config "${build}/CPackConfig.cmake" -B "${scratch}/out" \
    -D CPACK_CMAKE_GENERATOR=Ninja >"${scratch}/cpack.log" 2>&1; then
    cat "${scratch}/cpack.log" >&2
    fail "cpack could not make the package"
fi
shopt -s nullglob
debs=("${scratch}"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] || fail "cpack made ${#debs[@]} .deb files, not one"
deb=${debs[0]}
echo "Package: ${deb##*/}"

# One dependency a line, alternatives and versions as they stand.
depends=$(dpkg-deb --field "${deb}" Depends | sed 's/, /\n/g')
echo "Depends:"$'\n'"${depends}"
grep -qx 'libcurl4 (>= [0-9.]*)' <<<"${depends}" || fail "the dependencies do not name libcurl4"
# What dpkg-shlibdeps found in the program: the toolkit and the C library.
for library in libwxgtk3.2-1 libwxbase3.2-1 libc6; do
    grep -q "^${library} " <<<"${depends}" || grep -qx "${library}" <<<"${depends}" ||
        fail "the dependencies lack ${library}: dpkg-shlibdeps did not run"
done

root=${scratch}/root
dpkg -x "${deb}" "${root}"
usr=${root}/usr
[ -x "${usr}/bin/pandrel" ] || fail "no program in usr/bin"
# Nothing beside the program: a locale/ there would hide the installed one.
[ "$(ls -A "${usr}/bin")" = pandrel ] || fail "usr/bin holds more than the program: $(ls -A "${usr}/bin")"
# Every catalogue the build compiled, German among them.
[ -f "${build}/bin/locale/de/LC_MESSAGES/tenvik.mo" ] || fail "the build has no German catalogue"
for built in "${build}"/bin/locale/*/LC_MESSAGES/tenvik.mo; do
    lang=${built#"${build}/bin/locale/"}
    lang=${lang%%/*}
    cmp -s "${built}" "${usr}/share/locale/${lang}/LC_MESSAGES/tenvik.mo" ||
        fail "usr/share/locale lacks the ${lang} catalogue the build made"
done
desktop=${usr}/share/applications/org.pandrel.Pandrel.desktop
[ -f "${desktop}" ] || fail "no desktop entry"
[ -f "${usr}/share/metainfo/org.pandrel.Pandrel.metainfo.xml" ] || fail "no AppStream metadata"
gzip -t "${usr}/share/man/man1/pandrel.1.gz" 2>/dev/null || fail "no compressed man page pandrel(1)"

# The icon the desktop entry names, at each hicolor size it claims, each PNG
# exactly that size (width and height at bytes 16 to 23 of the header).
icon=$(sed -n 's/^Icon=//p' "${desktop}")
[ "${icon}" = org.pandrel.Pandrel ] || fail "the desktop entry names the icon '${icon}'"
[ "$(sed -n 's/^Exec=//p' "${desktop}")" = pandrel ] || fail "the desktop entry does not start pandrel"
for size in 16 32 48 64 128 256; do
    png=${usr}/share/icons/hicolor/${size}x${size}/apps/${icon}.png
    [ -f "${png}" ] || fail "no ${size}x${size} icon"
    read -r w h < <(od -An -tu1 -j16 -N8 "${png}" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "${w}x${h}" = "${size}x${size}" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
grep -q '<svg' "${usr}/share/icons/hicolor/scalable/apps/${icon}.svg" 2>/dev/null || fail "no scalable icon"

# A settings folder of its own in German; the sign-in is on by default and
# no account is stored, so start-up asks for one.
appdata=${scratch}/appdata
mkdir -p "${appdata}/.tenvik" "${scratch}/home"
chmod 700 "${appdata}/.tenvik"
printf '%s' '<?xml version="1.0" encoding="utf-8"?><tenvik><settings><setting name="lang" value="German"/></settings></tenvik>' \
    >"${appdata}/.tenvik/tenvik.cfg"

[ -n "${DISPLAY:-}" ] || fail "no display: run under xvfb-run -a"
# The build tree is out of reach: another working directory, another HOME.
(cd "${scratch}" && exec env APPDATA="${appdata}" HOME="${scratch}/home" "${usr}/bin/pandrel") \
    >"${scratch}/program.log" 2>&1 &
program_pid=$!

windows() { xwininfo -root -tree 2>/dev/null || true; }
found=
for _ in $(seq 300); do
    if ! kill -0 "${program_pid}" 2>/dev/null; then
        cat "${scratch}/program.log" >&2
        fail "the installed program ended at start"
    fi
    if windows | grep -q '"Anmelden"'; then
        found=1
        break
    fi
    sleep 0.1
done
if [ -z "${found}" ]; then
    windows | grep '"' >&2 || true
    cat "${scratch}/program.log" >&2
    fail "no window titled \"Anmelden\" (the German sign-in) within 30 s"
fi
echo "The sign-in window is titled \"Anmelden\""

main_window=$(windows | sed -n 's/^ *\(0x[0-9a-f]*\) "Pandrel (Offline) - ".*/\1/p' | head -n 1)
[ -n "${main_window}" ] || fail "no main window titled \"Pandrel (Offline) - \""
# The embedded icon at the sizes the windows use (xprop draws each one).
xprop -id "${main_window}" -notype _NET_WM_ICON >"${scratch}/icon.txt" 2>&1 || true
for size in 16 32 48; do
    grep -q "Icon (${size} x ${size}):" "${scratch}/icon.txt" ||
        fail "the main window has no ${size}x${size} icon: $(head -c 300 "${scratch}/icon.txt")"
done
echo "The main window carries the program icon"
# The desktop ties the window to its entry by the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "${desktop}")
xprop -id "${main_window}" WM_CLASS | grep -q "\"${wm_class}\"\$" ||
    fail "the main window's class is not ${wm_class}: $(xprop -id "${main_window}" WM_CLASS)"
echo "PASS"
