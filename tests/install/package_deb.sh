#!/usr/bin/env bash
# Builds the Debian package with CPack and checks its control fields and contents: the name and version, that
# dpkg-shlibdeps found the packages of the linked libraries, and that it ships exactly what an install puts down.
# usage: package_deb.sh CPACK BUILD_DIR WORK_DIR VERSION WINDOW(yes|no)
set -euo pipefail

cpack=$1
build=$2
work=$3
version=$4
window=$5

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

# With the desktop entry, which names the file types sealview opens, the package brings the desktop database up
# to date on install and removal, where the tool is there, and never fails for want of it.
if [[ $window == yes ]]; then
    control=$work/control
    rm -rf "$control"
    dpkg-deb -e "$deb" "$control"
    for script in postinst postrm; do
        [[ -x $control/$script ]] || fail "the package has no executable $script"
        grep -q 'update-desktop-database' "$control/$script" || fail "$script does not update the desktop database"
    done
    if ! sh -n "$control/postinst" || ! sh -n "$control/postrm"; then
        fail "postinst or postrm is no shell script"
    fi
    # Run where the tool is missing: they must still succeed.
    for call in "postinst configure" "postrm remove"; do
        read -r script argument <<< "$call"
        env PATH=/nonexistent /bin/sh "$control/$script" "$argument" || fail "$script $argument fails without the tool"
    done
fi

echo "$(basename "$deb"): Depends: $depends"
