// Khronos's glTF validator on one file: prints its report's counts and
// every error, and ends with status 1 when it finds any.
// Usage: node validate_gltf.mjs FILE.glb
import { readFileSync } from "node:fs";
import validator from "gltf-validator";

const file = process.argv[2];
const report = await validator.validateBytes(new Uint8Array(readFileSync(file)), {
  maxIssues: 100,
  externalResourceFunction: () => Promise.reject(new Error("the file refers to another")),
});
const issues = report.issues;
console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings} infos ${issues.numInfos}`);
for (const message of issues.messages)
  console.log(`${["error", "warning", "info", "hint"][message.severity]} ${message.code} ${message.pointer ?? ""}: ${message.message}`);
process.exitCode = issues.numErrors === 0 ? 0 : 1;
