// Runs one DOSBox-X session for tests/dosbox.py, in the WebAssembly build of
// the npm package "emulators" (its JSPI build, which needs Node 24 or later):
//
//   node dosbox_x.js EMULATORS FOLDER CONF TIMEOUT [STEPS]
//
// EMULATORS is the package's folder. Every file under FOLDER is copied in
// as drive C:, and CONF (a DOSBox configuration whose autoexec mounts C:
// and calls the batch file) runs. The autoexec ends by writing ENDED.$$$;
// when that file appears, every file of drive C: is copied back into
// FOLDER and the session ends with status 0. After TIMEOUT seconds the
// files are copied back all the same and the session ends with status 2.
//
// STEPS, a JSON file, lists what to do at the emulated keyboard while the
// batch file runs, in order:
//   ["text", T]     wait until T appears on the console, after the last
//                   text waited for
//   ["press", [key...]]
//                   press keys in order and release them in reverse (key
//                   codes of the package: GLFW's); the emulator queues the
//                   events and takes each in turn
// The console's text is printed to standard output at the end, for a
// failing test to show.

"use strict";
const fs = require("fs");
const path = require("path");

const [emulatorsFolder, folder, confFile, timeoutText, stepsFile] =
  process.argv.slice(2);
const kEndMark = "ENDED.$$$";
const kPollMs = 50;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The package defines its object as a global rather than exporting it.
require(emulatorsFolder);
const emulators = global.emulators;
emulators.pathPrefix = path.join(emulatorsFolder, "dist") + "/";

function FilesUnder(root, prefix = "") {
  const files = [];
  for (const entry of fs.readdirSync(root, { withFileTypes: true })) {
    const inner = prefix + entry.name;
    if (entry.isDirectory()) {
      files.push(...FilesUnder(path.join(root, entry.name), inner + "/"));
    } else {
      // A copy: the package sends the whole buffer behind the array, and a
      // Buffer read from a file may share a larger pool.
      const contents = new Uint8Array(fs.readFileSync(path.join(root, entry.name)));
      files.push({ path: inner, contents });
    }
  }
  return files;
}

// The paths of the files in a tree from fsTree, leaving out the package's
// own folder.
function TreeFiles(node, prefix = "") {
  const files = [];
  for (const child of node.nodes || []) {
    const inner = prefix + child.name;
    if (child.nodes !== null) {
      if (inner !== ".jsdos") files.push(...TreeFiles(child, inner + "/"));
    } else {
      files.push(inner);
    }
  }
  return files;
}

async function CopyBack(session) {
  for (const file of TreeFiles(await session.fsTree())) {
    if (file === kEndMark) continue;
    const target = path.join(folder, ...file.split("/"));
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, await session.fsReadFile(file));
  }
}

async function Ended(session) {
  const tree = await session.fsTree();
  return (tree.nodes || []).some((node) => node.name === kEndMark);
}

async function Main() {
  const conf = fs.readFileSync(confFile, "latin1");
  const steps = stepsFile ? JSON.parse(fs.readFileSync(stepsFile, "utf8")) : [];
  const session = await emulators.dosboxXJspiDirect([conf, ...FilesUnder(folder)]);
  let console_text = "";
  let seen = 0;  // where the next ["text", T] starts looking
  session.events().onStdout((text) => { console_text += text; });
  const deadline = Date.now() + Number(timeoutText) * 1000;
  const InTime = () => Date.now() < deadline;
  for (const [kind, value] of steps) {
    if (kind === "text") {
      while (InTime() && console_text.indexOf(value, seen) < 0) await sleep(kPollMs);
      if (!InTime()) break;
      seen = console_text.indexOf(value, seen) + value.length;
    } else if (kind === "press") {
      for (const key of value) session.sendKeyEvent(key, true);
      for (const key of [...value].reverse()) session.sendKeyEvent(key, false);
    } else {
      throw new Error(`unknown step ${kind}`);
    }
  }
  while (InTime() && !(await Ended(session))) await sleep(kPollMs);
  const ended = InTime();
  await CopyBack(session);
  process.stdout.write(console_text);
  if (!ended) process.stdout.write(`\nDOSBox-X still running after ${timeoutText} s\n`);
  // Ends the emulator with the process: its own exit only rejects a promise.
  process.exit(ended ? 0 : 2);
}

Main().catch((error) => {
  console.error(error);
  process.exit(1);
});
