// The flags every chromium of ours starts with, the browser tests' and Lighthouse's alike:
// WebGL 2 on SwiftShader (no GPU here), nothing fetched or updated in the background, and no
// sandbox when run as root (as CI runs).
export function chromiumFlags() {
  const flags = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run',
  ];
  if (process.getuid && process.getuid() === 0) {
    flags.push('--no-sandbox');
  }
  return flags;
}
