#!/usr/bin/env bash
# The built package as its registry page and its users' tools see it: publint (strict: its
# warnings fail too) and arethetypeswrong for an ESM-only package (node's ESM resolution and
# bundlers), each packing a copy of the package in the scratch folder.
#   MetadataTest.sh TOOLS_DIR PACKAGE_DIR
set -euo pipefail
tools=$1 package_dir=$2
if [ ! -f "$package_dir/package.json" ]; then
    echo "no package.json in $package_dir: build the package with \"make npm\"" >&2
    exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/icosphere-npm-metadata-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/cache" "$scratch/logs" "$scratch/home" "$scratch/tmp"
cp -r "$package_dir" "$scratch/package"
rm -f "$scratch"/package/*.tgz
export HOME=$scratch/home TMPDIR=$scratch/tmp
export npm_config_cache=$scratch/cache npm_config_logs_dir=$scratch/logs
export npm_config_update_notifier=false npm_config_audit=false npm_config_fund=false

failed=0
"$tools/node_modules/.bin/publint" --strict "$scratch/package" || failed=1
# The template PNG and the module's own .wasm (for init(url) from a host of the user's) are asset
# subpaths: a bundler's asset loader resolves them (their types are the user's own `declare
# module '*.png'`), so no declaration file can stand behind them.
"$tools/node_modules/.bin/attw" --pack "$scratch/package" --profile esm-only --no-color \
    --exclude-entrypoints ./icosahedron_template.png ./icosphere.wasm || failed=1
exit $failed
