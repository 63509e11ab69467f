# What both install tests share; sourced by them.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A tool the test needs is there, or the test fails and names the Debian package that brings it (all are in
# tools/packages-test.txt).
# usage: need TOOL PACKAGE
need() {
    command -v "$1" > /dev/null || fail "$1 is missing: install the Debian package $2 (tools/packages-test.txt)"
}

# The sample logs, installed as the documentation's examples.
sample_files() {
    for name in README.md events.log events.txt records.log records.txt transactions.log transactions.txt; do
        echo "share/doc/sealcheck/examples/$name"
    done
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
        echo share/doc/sealcheck/changelog.Debian.gz
        echo share/doc/sealcheck/copyright
        echo share/lintian/overrides/sealcheck
        sample_files
        if [[ $1 == yes ]]; then
            echo bin/sealview
            echo share/applications/sealview.desktop
            echo share/icons/hicolor/256x256/apps/sealview.png
            echo share/icons/hicolor/scalable/apps/sealview.svg
            echo share/man/man1/sealview.1.gz
            echo share/metainfo/org.example.sealcheck.sealview.metainfo.xml
            echo share/mime/packages/sealcheck.xml
        fi
    } | LC_ALL=C sort
}
