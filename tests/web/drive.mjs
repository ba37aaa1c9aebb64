// Drives Debian's Chromium or Firefox ESR through a list of steps, for the
// benchmarks (bench/web_bench.py), with the page's tests' own browsers:
//     node drive.mjs chrome|firefox < RUN.json > RESULTS.json
// RUN is {steps: [...]}, each step an object of one kind:
//     {goto: url}                    load the page, and wait until it has started
//     {type: text}                   type a line into the dialogue and send it
//     {waitFor: expression}          wait until it is true in the page
//     {evaluate: expression}         its value (a promise's, once kept), as a result
// and RESULTS holds each evaluation's value in order, and every message the
// page's console said.
import { launch, newTab, open, type, WAIT } from "./browsers.mjs";

const [kind] = process.argv.slice(2);
const { steps } = JSON.parse(await new Promise((done) => {
    let input = "";
    process.stdin.on("data", (chunk) => (input += chunk));
    process.stdin.on("end", () => done(input));
}));
const browser = await launch(kind), results = [];
let said;
try {
    const tab = await newTab(browser);
    said = tab.said;
    for (const step of steps) {
        if ("goto" in step)
            await open(tab, step.goto);
        else if ("type" in step)
            await type(tab, step.type);
        else if ("waitFor" in step)
            await tab.waitForFunction(step.waitFor, { timeout: WAIT, polling: 50 });
        else if ("evaluate" in step)
            results.push(await tab.evaluate(step.evaluate));
        else
            throw new Error("no such step: " + JSON.stringify(step));
    }
} finally {
    await browser.close();
}
process.stdout.write(JSON.stringify({ results, console: said }));
