#!/usr/bin/env bash
# The help files that the shipped Helps.dat names by an absolute path are there on a machine set up by
# scripts/install-deps: each belongs to a package that install-deps installs. The Valgrind Manual comes with
# valgrind, which whoever uses the Valgrind tool installs with it.
set -u
helps=$1
install_deps=$2
packages=$(sed -n '/^packages=(/,/^)/p' "$install_deps" | sed -e 's/#.*//' -e 's/packages=(//' -e 's/)//' | tr -s ' \t' '\n\n')
status=0
while read -r file; do
    case "$file" in
    /usr/share/doc/valgrind/*) continue ;;
    esac
    if ! owner=$(dpkg -S "$file" 2>/dev/null); then
        echo "$file (named by Helps.dat) is not installed: install-deps must install the package that provides it"
        status=1
        continue
    fi
    package=${owner%%:*}
    if ! grep -qx -- "$package" <<<"$packages"; then
        echo "$file (named by Helps.dat) comes with $package, which install-deps does not install"
        status=1
    fi
done < <(sed -n 's:.*<TargetFile>\(/[^<]*\)</TargetFile>.*:\1:p' "$helps")
exit $status
