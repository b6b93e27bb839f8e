// Validates a .glb with the Khronos glTF validator: prints the numbers of errors, warnings,
// infos and hints and the error messages; the exit status is the number of errors (99 when the
// validator cannot run). Usage: node validate_gltf.js VALIDATOR_DIR FILE.glb
const path = require('path');
const fs = require('fs');
const validator = require(path.resolve(process.argv[2], 'node_modules', 'gltf-validator'));
validator.validateBytes(new Uint8Array(fs.readFileSync(process.argv[3])))
  .then((report) => {
    const issues = report.issues;
    console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings} infos ${issues.numInfos} hints ${issues.numHints}`);
    for (const m of issues.messages) {
      if (m.severity === 0) console.log(`${m.code}: ${m.message} (${m.pointer || m.offset})`);
    }
    process.exit(Math.min(issues.numErrors, 98));
  })
  .catch((e) => {
    console.log(`the validator failed: ${e}`);
    process.exit(99);
  });
