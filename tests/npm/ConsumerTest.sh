#!/usr/bin/env bash
# A fresh project installs the packed package and three.js, pinned by its committed lock file,
# and builds a sphere in node. three.js comes from the npm cache that the build filled from the
# registry (consumer/package-lock.json); everything the test writes stays in its scratch folder.
#   ConsumerTest.sh CONSUMER_SOURCE_DIR NPM_CACHE_DIR PACKAGE_DIR
set -euo pipefail
source_dir=$1 cache=$2 package_dir=$3
tarball=$(ls "$package_dir"/icosphere-wasm-*.tgz 2>/dev/null | head -n 1)
if [ -z "$tarball" ]; then
    echo "no icosphere-wasm-*.tgz in $package_dir: build it with \"make npm\"" >&2
    exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/icosphere-npm-consumer-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$cache" "$scratch/cache"
mkdir "$scratch/project" "$scratch/logs"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$source_dir/main.mjs" \
    "$scratch/project"
export npm_config_cache=$scratch/cache npm_config_logs_dir=$scratch/logs
export npm_config_update_notifier=false npm_config_audit=false npm_config_fund=false
cd "$scratch/project"
npm ci --offline --loglevel=warn
npm install --offline --loglevel=warn "$tarball"
node main.mjs
