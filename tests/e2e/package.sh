#!/usr/bin/env bash
# What the build ships carries one version, the one project() sets in
# CMakeLists.txt: the exe's English and Japanese version blocks, its numeric
# version, its manifest and the package's name; the checksum beside the
# package matches it, the package holds this exe, and the README and both
# guides name the package. The exe's icons hold an
# image drawn for each size the shell asks for, each 32-bit, and the exe stays
# under 700 KB.
source "$(dirname "$0")/lib.sh" "$@"

version=$(sed -n 's/^project(Lumek VERSION \([0-9.]*\) .*/\1/p' "$E2E_ROOT/CMakeLists.txt")
[ -n "$version" ] || { e2e_fail "no version in CMakeLists.txt's project()"; e2e_finish; }

blocks=$(wine "$E2E_CTL" version "$E2E_EXE" | tr -d '\r')
expected=$(printf '040904B0 %s %s\n041104B0 %s %s\nfixed %s.0' "$version" "$version" "$version" "$version" "$version")
[ "$blocks" = "$expected" ] && e2e_pass "English and Japanese blocks and the numeric version say $version" \
  || e2e_fail "version blocks: expected
$expected
got
$blocks"

manifest=$(grep -ao '<assemblyIdentity [^>]*>' "$E2E_EXE" | grep -o ' version="[^"]*"')
[ "$manifest" = " version=\"$version.0\"" ] && e2e_pass "the manifest says $version.0" \
  || e2e_fail "the manifest's version: ${manifest:-none}"

dist="$E2E_BUILD/dist"
zip="Lumek-$version.zip"
if [ -f "$dist/$zip" ] && [ -f "$dist/$zip.sha256" ]; then
  e2e_pass "$zip and its checksum file are built"
  (cd "$dist" && sha256sum --check --status "$zip.sha256") && e2e_pass "the checksum matches $zip" \
    || e2e_fail "the checksum in $zip.sha256 does not match"
  unzip -p "$dist/$zip" Lumek/LUMEK.exe | cmp -s - "$E2E_EXE" && e2e_pass "$zip holds this LUMEK.exe" \
    || e2e_fail "$zip does not hold this LUMEK.exe"
else
  e2e_fail "no $zip with $zip.sha256 in $dist: $(ls "$dist" | tr '\n' ' ')"
fi

for guide in README.md dist/Readme.txt dist/Readme-en.txt; do
  grep -q "Lumek-$version\.zip" "$E2E_ROOT/$guide" && e2e_pass "$guide names $zip" \
    || e2e_fail "$guide does not name $zip"
done

icons=$(wine "$E2E_CTL" icons "$E2E_EXE" | tr -d '\r')
expected=""
for size in 16 20 24 32 40 48 64 256; do expected+="MAINICON ${size}x${size} 32 png"$'\n'; done
for size in 16 20 24 32 40 48 64; do expected+="TRAYICON ${size}x${size} 32 png"$'\n'; done
[ "$icons" = "${expected%$'\n'}" ] && e2e_pass "both icons hold 16 to 64 px (and 256 px for the program), 32-bit" \
  || e2e_fail "icon images: expected
$expected
got
$icons"

bytes=$(stat -c %s "$E2E_EXE")
[ "$bytes" -lt $((700 * 1024)) ] && e2e_pass "LUMEK.exe is $bytes bytes, under 700 KB" \
  || e2e_fail "LUMEK.exe is $bytes bytes, 700 KB or more"
e2e_finish
