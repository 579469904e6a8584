#!/usr/bin/env bash
# Time of one completion of cluster names, in each shell, with a full cache
# (10,000 names): `vk cs cluster-get <TAB>` run through the generated
# script, which asks the build's plug-in for the cached names. Each case is
# paired (--vs) with the same shell loading the script and, for fish,
# completing a flag (its completion machinery loads on first use), so the
# difference of the medians is the cost of offering the names.
#
#   bench/completion.sh [build directory]
#
# Uses farm-bench (interleaved runs, medians); a private home, nothing of
# the user's is read.
set -euo pipefail

build=$(realpath "${1:-$(dirname "$0")/../build}")
share=$build/docs/share
[[ -x $build/container-service && -d $share ]] || {
  echo "build $build first (container-service and docs)" >&2
  exit 2
}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
plugin=$home/.velmora/plugins/container-service
mkdir -p "$plugin/cluster-names"
echo '{"Account":{"GUID":"acc1"},"Region":"us-south"}' >"$home/.velmora/config.json"
ln -s "$build/container-service" "$plugin/container-service"
for ((i = 0; i < 10000; i++)); do printf 'cluster-%05d-%s\n' "$i" "$RANDOM"; done |
  sort >"$plugin/cluster-names/acc1@us-south"
export HOME=$home VELMORA_HOME=

bash_script=$share/bash-completion/completions/container-service
cat >"$home/bash-complete" <<SH
source '$bash_script'
COMP_WORDS=(vk cs cluster-get cluster-0); COMP_CWORD=3
_container_service_vk vk cluster-0 cluster-get
SH
echo "source '$bash_script'" >"$home/bash-load"

zsh_script=$share/zsh/vendor-completions/_container_service
cat >"$home/zsh-complete" <<SH
compadd() { : ; }
words=(vk cs cluster-get cluster-0); CURRENT=4; PREFIX=cluster-0
source '$zsh_script'
SH
cat >"$home/zsh-load" <<SH
compadd() { : ; }
words=(vk cs cluster-get --); CURRENT=4; PREFIX=--
source '$zsh_script'
SH

fish_script=$share/fish/vendor_conf.d/container-service.fish
echo "source '$fish_script'; complete -C 'vk cs cluster-get cluster-0' >/dev/null" >"$home/fish-complete"
echo "source '$fish_script'; complete -C 'vk cs cluster-get --sh' >/dev/null" >"$home/fish-load"

for shell in bash zsh fish; do
  command -v "$shell" >/dev/null || continue
  case $shell in
    bash) run=(bash --norc --noprofile) ;;
    zsh) run=(zsh -f) ;;
    fish) run=(fish --no-config) ;;
  esac
  echo "== $shell: completing 10,000 cached names vs loading the script"
  farm-bench -n 20 --warmup 3 --vs "${run[*]} $home/$shell-load" -- "${run[@]}" "$home/$shell-complete"
done
