# What both install tests share; sourced by them.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files an install puts down, relative to its prefix, one per line and sorted.
# usage: expected_files WINDOW(yes|no)
expected_files() {
    {
        echo bin/sealcheck_file
        echo bin/sealreport
        echo share/locale/de/LC_MESSAGES/sealcheck.mo
        echo share/man/man1/sealcheck_file.1.gz
        echo share/man/man1/sealreport.1.gz
        if [[ $1 == yes ]]; then
            echo bin/sealview
            echo share/applications/sealview.desktop
            echo share/icons/hicolor/256x256/apps/sealview.png
            echo share/icons/hicolor/scalable/apps/sealview.svg
            echo share/man/man1/sealview.1.gz
        fi
    } | LC_ALL=C sort
}
