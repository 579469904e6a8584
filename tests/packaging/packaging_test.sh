#!/usr/bin/env bash
# Installs the plug-in from a build directory into a temporary prefix and
# builds the Debian package from it, checking the layout, the package's
# file list and its declared dependencies.
#
#   tests/packaging/packaging_test.sh <build directory>
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The 41 pages and three scripts the generator wrote, relative to share/.
expected_share() {
  (cd "$build/docs/share" && find . -type f | sed 's|^\./||' | sort)
}
pages=$(expected_share | grep -c '^man/man1/vk-cs.*\.1$' || true)
[[ $pages == 41 ]] || fail "expected 41 manual pages, the build has $pages"

# cmake --install into a prefix: the plug-in, the pages and the scripts, nothing else.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
actual=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$( (echo bin/container-service; expected_share | sed 's|^|share/|') | sort)
if [[ $actual != "$wanted" ]]; then
  fail "installed files differ from the expected layout:"
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi
for file in share/bash-completion/completions/vk share/zsh/site-functions/_vk \
  share/fish/vendor_completions.d/vk.fish share/man/man1/vk-cs.1 \
  share/man/man1/vk-cs-cluster-get.1; do
  [[ -s $work/prefix/$file ]] || fail "missing or empty: $file"
done
[[ -x $work/prefix/bin/container-service ]] || fail "bin/container-service is not executable"
"$work/prefix/bin/container-service" SendMetadata | grep -q '"Name":"container-service"' ||
  fail "the installed plug-in does not answer the metadata query"

# The Debian package: the same files below /usr, and the run-time libraries
# the plug-in opens (libcurl, libzip) among its dependencies.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/container-service_*.deb)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
if [[ $listed != "$wanted" ]]; then
  fail "package files differ from the install layout:"
  diff <(echo "$wanted") <(echo "$listed") >&2 || true
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libcurl.so.4 libzip.so.4; do
  package=$(dpkg-query -S "*/$library" | head -n 1 | cut -d: -f1)
  [[ ", $depends," == *", $package"[,\ ]* ]] || fail "Depends lacks $package ($library): $depends"
done
[[ $depends == *libc6* ]] || fail "Depends lacks the linked libraries: $depends"
[[ $(dpkg-deb -f "$deb" Package) == container-service ]] || fail "wrong package name"

if ((failures > 0)); then
  exit 1
fi
echo "packaging: install layout and package ok ($deb)"
