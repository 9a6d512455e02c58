# Sourced by the npm tests that install the packed package as a user does:
#   scratch_project NAME PACKAGE_DIR NPM_CACHE_DIR
# finds the packed icosphere-wasm-*.tgz (as $tarball), makes a scratch folder (as $scratch,
# removed on exit) with a copy of the npm cache, an empty project/ folder, and HOME, TMPDIR and
# npm's cache and logs inside it, so that nothing is written elsewhere.
scratch_project() {
    local name=$1 package_dir=$2 cache=$3
    tarball=$(ls "$package_dir"/icosphere-wasm-*.tgz 2>/dev/null | head -n 1)
    if [ -z "$tarball" ]; then
        echo "no icosphere-wasm-*.tgz in $package_dir: build it with \"make npm\"" >&2
        exit 1
    fi
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/icosphere-npm-$name-XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
    cp -r "$cache" "$scratch/cache"
    mkdir "$scratch/project" "$scratch/logs" "$scratch/home" "$scratch/tmp"
    export HOME=$scratch/home TMPDIR=$scratch/tmp
    export npm_config_cache=$scratch/cache npm_config_logs_dir=$scratch/logs
    export npm_config_update_notifier=false npm_config_audit=false npm_config_fund=false
}
