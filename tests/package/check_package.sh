#!/usr/bin/env bash
# Packages a release build and checks the package the way a Debian machine would meet it:
# its files and fields, its desktop entry and metainfo as the validators read them, and an
# unpacked program that finds every library it needs and talks to the production server.
# Last, a development preset asked for a package is refused at configure time.
set -uo pipefail
release=$1 version=$2 server=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
app_id=net.brenvolt.support

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! (cd "$release" && cpack -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack failed"
  exit 1
fi
deb=("$work"/out/brenvolt-support_"$version"_*.deb)
[ -f "${deb[0]}" ] || { fail "no brenvolt-support_${version}_*.deb in: $(ls "$work/out")"; exit 1; }

listing=$(dpkg-deb -c "${deb[0]}" | awk '{print $1, $6}')
for file in usr/bin/brenvolt-support usr/share/applications/$app_id.desktop \
            usr/share/icons/hicolor/32x32/apps/$app_id.png \
            usr/share/icons/hicolor/128x128/apps/$app_id.png \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            usr/share/metainfo/$app_id.metainfo.xml; do
  grep -q " \./$file\$" <<<"$listing" || fail "the package lacks $file"
done
grep -q '^-rwxr-xr-x \./usr/bin/brenvolt-support$' <<<"$listing" || fail "the program is not executable"

field() { dpkg-deb -f "${deb[0]}" "$1"; }
[ "$(field Package)" = brenvolt-support ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
for library in libc6 libwebkit2gtk-4.1-0 libcurl4 libsodium23; do
  [[ $(field Depends) == *"$library "* ]] || fail "Depends does not name $library: $(field Depends)"
done
[[ $(field Maintainer) =~ ^.+\ \<.+@.+\>$ ]] || fail "maintainer line: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no short description"

root=$work/root
dpkg -x "${deb[0]}" "$root"
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ -x "$root/usr/bin/$(entry Exec)" ] || fail "Exec=$(entry Exec) is not the packaged program"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$(entry Icon).svg" ] || fail "Icon=$(entry Icon) is not a packaged icon"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"

program=$root/usr/bin/brenvolt-support
ldd "$program" >"$work/ldd" 2>&1 || fail "ldd cannot read the program: $(cat "$work/ldd")"
grep 'not found' "$work/ldd" && fail "libraries of the program are missing"
grep -qaF "$server" "$program" || fail "the program does not carry $server"
grep -qaE 'https?://(127\.0\.0\.1|localhost)' "$program" && fail "the program carries a loopback server address"

# A development build asked for a package stops at configure time.
for preset in local e2e; do
  if (cd "$source" && cmake --preset "$preset" -B "$work/$preset" -DBV_PACKAGE=ON) >"$work/$preset.log" 2>&1; then
    fail "the $preset preset configured with BV_PACKAGE"
  elif ! grep -q "BV_PACKAGE packages only a build against" "$work/$preset.log"; then
    fail "the $preset preset failed for another reason: $(cat "$work/$preset.log")"
  fi
done

[ "$failures" -eq 0 ] && echo "debian package: every check passed"
exit $((failures > 0))
