// What a user's page does with the package: a textured level-3 sphere drawn once by three.js.
// The core and the adapter are imported by their own names, so a bundler that copies the core
// module twice leaves the adapter's copy without init() and the page fails.
import { init } from 'icosphere-wasm';
import { createIcosphereGeometry, loadIcosphereTexture } from 'icosphere-wasm/three';
import { Mesh, MeshBasicMaterial, PerspectiveCamera, Scene, WebGLRenderer } from 'three';

// No top-level await: esbuild's iife output has none.
async function main() {
  await init();
  const geometry = createIcosphereGeometry({ level: 3 });
  const material = new MeshBasicMaterial({ map: await loadIcosphereTexture() });
  const scene = new Scene();
  scene.add(new Mesh(geometry, material));
  // Looking from a little below the equator at face 1 (lilac), so that the canvas centre lies
  // between its number and its bottom corner, far from every edge.
  const camera = new PerspectiveCamera(45, 1, 0.1, 10);
  camera.position.set(0, -0.3, 3);
  camera.lookAt(0, 0, 0);
  const renderer = new WebGLRenderer({ preserveDrawingBuffer: true });
  renderer.setSize(200, 200);
  document.body.appendChild(renderer.domElement);
  renderer.render(scene, camera);
  document.body.dataset.triangles = String(geometry.index.count / 3);
}

main().catch((error) => {
  document.body.dataset.error = String(error);
});
