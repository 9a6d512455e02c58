// TypeScript 5.0's DOM library predates VideoFrame, which @types/three names (it declares
// TypeScript >= 5.6). Declared here for the 5.0 runs alone, so that they check every other
// declaration file strictly, as --skipLibCheck would not.
interface VideoFrame {}
