#!/usr/bin/env bash
# Builds the Debian package with CPack and checks its control fields and contents: the name and version, that
# dpkg-shlibdeps found the packages of the linked libraries, that it ships exactly what an install puts down, how
# its programs are built, and what lintian, desktop-file-validate and appstreamcli say of it.
# usage: package_deb.sh CPACK BUILD_DIR WORK_DIR VERSION WINDOW(yes|no) FORTIFIED(yes|no)
set -euo pipefail

cpack=$1
build=$2
work=$3
version=$4
window=$5
fortified=$6

source "$(dirname "$0")/common.sh"

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && "$cpack" -G DEB -B "$work" --config CPackConfig.cmake) > "$work/cpack.txt" 2>&1 || {
    cat "$work/cpack.txt" >&2
    fail "cpack -G DEB"
}

shopt -s nullglob
debs=("$work"/*.deb)
[[ ${#debs[@]} == 1 ]] || fail "cpack wrote ${#debs[@]} .deb files, not one"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "sealcheck_${version}-1_${arch}.deb" ]] || fail "unexpected file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == sealcheck ]] || fail "Package is $(field Package)"
[[ $(field Version) == "${version}-1" ]] || fail "Version is $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is $(field Architecture)"
[[ $(field Section) == utils ]] || fail "Section is $(field Section)"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or Description"

# The packages of the libraries the programs link; Qt's platform plugins are loaded at run time, so they are
# declared by hand. Each name must stand as a whole entry, with or without a version.
depends=$(field Depends)
needed=(libc6 libstdc++6 libmbedcrypto7)
if [[ $window == yes ]]; then
    needed+=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins)
fi
for package in "${needed[@]}"; do
    grep -qE "(^|, )${package//+/\\+}( \(|,|$)" <<< "$depends" || fail "Depends lacks $package: $depends"
done

# The contents: exactly what an install puts down, under /usr, all owned by root.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<< "$listing" | sed 's|^\./usr/||' | LC_ALL=C sort)
expected=$(expected_files "$window")
if [[ $files != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$files") >&2 || true
    fail "the package's files differ from the expected ones (< expected, > packed)"
fi
if awk '$2 != "root/root" { bad = 1 } END { exit !bad }' <<< "$listing"; then
    fail "files not owned by root: $(awk '$2 != "root/root"' <<< "$listing")"
fi

# Every program has its man page in section 1, gzip-compressed as Debian ships them and stored without a name or
# time stamp, and each page is the one about its program.
unpacked=$work/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
for program in "$unpacked"/usr/bin/*; do
    name=$(basename "$program")
    page=$unpacked/usr/share/man/man1/$name.1.gz
    [[ -f $page ]] || fail "the package has no man page for $name"
    gzip -t "$page" || fail "the man page of $name is no gzip file"
    # Bytes 4 to 7 of a gzip header are its time stamp, and flag bit 3 says a file name follows it.
    read -r flags mtime <<< "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ' | sed 's/^\(..\)/\1 /')"
    [[ $mtime == 00000000 && $(( 0x$flags & 0x08 )) == 0 ]] ||
        fail "the man page of $name keeps a name or time stamp (flags $flags, time $mtime)"
    title=$(zcat "$page" | sed -n '/^\.TH /{p;q}')
    read -r _ title_name section _ <<< "$title"
    [[ $title_name == "${name^^}" && $section == 1 ]] || fail "the man page of $name is titled '$title'"
done

# The documentation folder as Debian lays it out: a machine-readable copyright file and a Debian changelog whose
# latest entry is this package's version.
doc=$unpacked/usr/share/doc/sealcheck
[[ $(head -n1 "$doc/copyright") == 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ]] ||
    fail "the copyright file is not in the machine-readable format: $(head -n1 "$doc/copyright")"
zcat "$doc/changelog.Debian.gz" > "$work/changelog" || fail "changelog.Debian.gz is no gzip file"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version) ||
    fail "dpkg-parsechangelog cannot read the changelog"
[[ $changelog_version == "${version}-1" ]] ||
    fail "the changelog's latest version is $changelog_version, not ${version}-1"

# Built as Debian builds its programs: position-independent, the GOT read-only and bound at start, a stack
# protector, glibc's checked functions; stripped, and without the sections that name the build tools.
for program in "$unpacked"/usr/bin/*; do
    name=$(basename "$program")
    headers=$(readelf -hlSdW --dyn-syms "$program") || fail "readelf cannot read $name"
    checks=(
        "Type: *DYN|not position-independent"
        "GNU_RELRO|without RELRO"
        "FLAGS.*BIND_NOW|not bound at start (-z now)"
        "__stack_chk_fail|without a stack protector"
    )
    if [[ $fortified == yes ]]; then
        checks+=("__[a-z]+_chk@|without glibc's checked functions (_FORTIFY_SOURCE)")
    fi
    for check in "${checks[@]}"; do
        grep -qE "${check%%|*}" <<< "$headers" || fail "$name is built ${check#*|}"
    done
    if grep -qE '\] \.(comment|note|symtab|debug_info) ' <<< "$headers"; then
        fail "$name keeps sections a package strips: $(grep -oE '\] \.(comment|note|symtab|debug_info) ' <<< "$headers")"
    fi
done

# lintian, as Debian's archive runs it, pedantic included: no error and no warning. What it reports besides is
# shown in the test's output (the overrides and their reasons are in packaging/debian/lintian-overrides). It ends
# with 2 for a finding at --fail-on's levels, with 1 when it could not check.
need lintian lintian
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" \
    > "$work/lintian.txt" 2> "$work/lintian.err" || status=$?
grep -v 'running with root privileges' "$work/lintian.err" >&2 || true
cat "$work/lintian.txt"
[[ $status != 2 ]] && ! grep -qE '^[EW]: ' "$work/lintian.txt" ||
    fail "lintian reports errors or warnings on $(basename "$deb")"
[[ $status == 0 ]] || fail "lintian could not check $(basename "$deb") (status $status)"

# The desktop entry and the AppStream metadata as the package ships them.
if [[ $window == yes ]]; then
    need desktop-file-validate desktop-file-utils
    desktop-file-validate "$unpacked/usr/share/applications/sealview.desktop" ||
        fail "the packaged sealview.desktop does not validate"
    need appstreamcli appstream
    metainfo=$unpacked/usr/share/metainfo/org.example.sealcheck.sealview.metainfo.xml
    appstreamcli validate --pedantic --no-net "$metainfo" || fail "the packaged AppStream metadata does not validate"
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "the AppStream metadata names no release $version"
fi

echo "$(basename "$deb"): Depends: $depends"
