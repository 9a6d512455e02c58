#!/usr/bin/env bash
# The README's examples as a new user runs them: a fresh project installs the packed package and
# three.js (offline, from the npm cache the build filled, pinned by consumer/package-lock.json),
# runs each node example there, then the three.js one in chromium beside the desktop program
# (BROWSER_TEST, given the project as the site to serve).
#   ReadmeTest.sh CONSUMER_SOURCE_DIR NPM_CACHE_DIR PACKAGE_DIR BROWSER_TEST
set -euo pipefail
source_dir=$1 cache=$2 package_dir=$3 browser_test=$4
here=$(cd "$(dirname "$0")" && pwd)
tarball=$(ls "$package_dir"/icosphere-wasm-*.tgz 2>/dev/null | head -n 1)
if [ -z "$tarball" ]; then
    echo "no icosphere-wasm-*.tgz in $package_dir: build it with \"make npm\"" >&2
    exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/icosphere-npm-readme-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$cache" "$scratch/cache"
mkdir "$scratch/project" "$scratch/logs" "$scratch/tmp"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$scratch/project"
export npm_config_cache=$scratch/cache npm_config_logs_dir=$scratch/logs
export npm_config_update_notifier=false npm_config_audit=false npm_config_fund=false
export HOME=$scratch TMPDIR=$scratch/tmp
cd "$scratch/project"
npm ci --offline --loglevel=warn
npm install --offline --loglevel=warn "$tarball"

# The README as the package ships it.
examples=$(node "$here/readme_examples.mjs" node_modules/icosphere-wasm/README.md .)
for example in $examples; do
    echo "== $example"
    cat "$example"
    echo "-- output"
    node "$example"
done
echo "== the three.js example in chromium"
README_SITE_DIR=$scratch/project "$browser_test"
