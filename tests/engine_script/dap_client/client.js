// A standard Debug Adapter Protocol client (the DebugClient of @vscode/debugadapter-testsupport)
// driving the script debugger over loopback. Usage: node client.js <port> <source path> <line>
// where <line> is the sample's "local twice = helper(count)" line. Prints "client: done" and exits
// 0 when every step went as expected; prints the failure and exits 1 otherwise.
'use strict';
const assert = require('assert');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const [port, path, line] = [Number(process.argv[2]), process.argv[3], Number(process.argv[4])];
// The host calls Update by name, so its frame is named after where it is defined.
const updateFrame = 'function <HotFix_Project/Main.lua:7>';
const dc = new DebugClient('node', 'unused', 'quorvella-lua');

function fail(e) {
  console.log('client: FAILED ' + (e && e.stack ? e.stack : e));
  process.exit(1);
}
// The client has no time-outs of its own when it connects to a server.
setTimeout(() => fail('timed out after: ' + stage), 30000);
let stage = 'start';

async function stoppedBy(request, reason) {
  stage = 'waiting to stop by ' + reason + ' after ' + request;
  const stopped = dc.waitForEvent('stopped');
  const response = await request();
  assert.ok(response.success);
  const event = await stopped;
  assert.strictEqual(event.body.reason, reason);
  assert.strictEqual(event.body.threadId, 1);
  const trace = await dc.stackTraceRequest({ threadId: 1 });
  return trace.body.stackFrames[0];
}

async function variable(frameId, scopeName, name) {
  const scopes = await dc.scopesRequest({ frameId });
  const scope = scopes.body.scopes.find((s) => s.name === scopeName);
  assert.ok(scope, 'no scope ' + scopeName);
  const vars = await dc.variablesRequest({ variablesReference: scope.variablesReference });
  const v = vars.body.variables.find((x) => x.name === name);
  assert.ok(v, 'no ' + scopeName + ' variable ' + name + ' in ' + JSON.stringify(vars.body.variables));
  return v.value;
}

async function main() {
  await dc.start(port);
  const initialized = dc.waitForEvent('initialized');
  const init = await dc.initializeRequest();
  assert.ok(init.body.supportsConfigurationDoneRequest);
  await initialized;
  await dc.attachRequest({});
  const set = await dc.setBreakpointsRequest({ source: { path }, breakpoints: [{ line }] });
  assert.strictEqual(set.body.breakpoints.length, 1);
  assert.ok(set.body.breakpoints[0].verified);
  const unknown = await dc.setBreakpointsRequest({ source: { path: '/nowhere/else.lua' }, breakpoints: [{ line: 1 }] });
  assert.ok(!unknown.body.breakpoints[0].verified);

  // Stopped at the breakpoint: the stack, a local, an upvalue, a global and a table field.
  let top = await stoppedBy(() => dc.configurationDoneRequest(), 'breakpoint');
  assert.strictEqual(top.line, line);
  assert.strictEqual(top.source.path, path);
  assert.strictEqual(top.name, updateFrame);
  const threads = await dc.threadsRequest();
  assert.deepStrictEqual(threads.body.threads.map((t) => t.id), [1]);
  const count = Number(await variable(top.id, 'Locals', 'count'));
  assert.ok(count >= 1, 'count ' + count);
  assert.strictEqual(Number(await variable(top.id, 'Upvalues', 'frames')), count - 1);
  const evaluated = await dc.evaluateRequest({ expression: 'count', frameId: top.id, context: 'watch' });
  assert.strictEqual(Number(evaluated.body.result), count);
  const field = await dc.evaluateRequest({ expression: 'Sample.name', frameId: top.id, context: 'watch' });
  assert.strictEqual(field.body.result, '"sample"');
  const table = await dc.evaluateRequest({ expression: 'Sample', frameId: top.id, context: 'hover' });
  assert.ok(table.body.variablesReference > 0);
  const fields = await dc.variablesRequest({ variablesReference: table.body.variablesReference });
  assert.deepStrictEqual(fields.body.variables.map((v) => v.name).sort(), ['Update', 'name']);
  assert.match(await variable(top.id, 'Globals', 'Sample'), /^table: /);
  const code = await dc.evaluateRequest({ expression: 'os.exit()', frameId: top.id, context: 'repl' }).catch((e) => e);
  assert.ok(code instanceof Error, 'an expression that is not a name was evaluated');

  // Over the call, then into it on the next frame, then out of it.
  top = await stoppedBy(() => dc.nextRequest({ threadId: 1 }), 'step');
  assert.strictEqual(top.line, line + 1);
  assert.strictEqual(Number(await variable(top.id, 'Locals', 'twice')), 2 * count);
  top = await stoppedBy(() => dc.continueRequest({ threadId: 1 }), 'breakpoint');
  assert.strictEqual(top.line, line);
  top = await stoppedBy(() => dc.stepInRequest({ threadId: 1 }), 'step');
  assert.strictEqual(top.name, 'helper');
  assert.strictEqual(Number(await variable(top.id, 'Locals', 'n')), count + 1);
  top = await stoppedBy(() => dc.stepOutRequest({ threadId: 1 }), 'step');
  assert.strictEqual(top.name, updateFrame);
  assert.strictEqual(top.line, line + 1);

  // Without breakpoints the game runs on until paused.
  await dc.setBreakpointsRequest({ source: { path }, breakpoints: [] });
  await dc.continueRequest({ threadId: 1 });
  top = await stoppedBy(() => dc.pauseRequest({ threadId: 1 }), 'pause');
  assert.strictEqual(top.source.path, path);
  console.log('client: count=' + count);
  await dc.disconnectRequest({});
  console.log('client: done');
  process.exit(0);
}

main().catch(fail);
