// A small client for the Chrome DevTools protocol over --remote-debugging-pipe:
// starts Debian's chromium headless and sends it commands. Nothing is fetched.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
    // profile: a folder to keep (a browser started again on it finds what
    // the last one left); a new one, removed at close, when not given.
    constructor(binary, extraArgs, profile) {
        this.ownProfile = !profile;
        this.profile = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'wirekeep-chromium-'));
        const args = [
            '--headless=new', '--remote-debugging-pipe', '--no-first-run',
            '--no-default-browser-check', '--disable-extensions', '--disable-sync',
            '--user-data-dir=' + this.profile, '--window-size=1100,1000',
        ];
        if (process.getuid && process.getuid() === 0)
            args.push('--no-sandbox');   // chromium will not run sandboxed as root
        this.proc = spawn(binary, args.concat(extraArgs || [], ['about:blank']),
                          { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
        this.stderr = '';
        this.proc.stderr.on('data', d => { this.stderr += d; });
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        let buf = Buffer.alloc(0);
        this.proc.stdio[4].on('data', chunk => {
            buf = Buffer.concat([buf, chunk]);
            let end;
            while ((end = buf.indexOf(0)) >= 0) {
                const msg = JSON.parse(buf.subarray(0, end).toString());
                buf = buf.subarray(end + 1);
                this.dispatch(msg);
            }
        });
        this.exited = new Promise(resolve => this.proc.on('exit', resolve));
    }

    dispatch(msg) {
        if (msg.id !== undefined) {
            const p = this.pending.get(msg.id);
            this.pending.delete(msg.id);
            if (!p)
                return; // answered after its time ran out
            if (msg.error)
                p.reject(new Error(p.method + ': ' + msg.error.message));
            else
                p.resolve(msg.result);
        } else {
            for (const l of this.listeners)
                l(msg);
        }
    }

    send(method, params, sessionId) {
        const id = this.nextId++;
        const msg = { id, method, params: params || {} };
        if (sessionId)
            msg.sessionId = sessionId;
        // No command takes minutes: one left unanswered fails the check that
        // sent it, rather than holding the whole run.
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(method + ': no answer in 120 s'));
            }, 120000);
            const done = f => v => { clearTimeout(timer); f(v); };
            this.pending.set(id, { resolve: done(resolve), reject: done(reject), method });
            this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
        });
    }

    // A new tab, attached: returns a function that sends commands to it.
    async newPage() {
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const page = (method, params) => this.send(method, params, sessionId);
        page.sessionId = sessionId;
        page.on = (method, fn) => this.listeners.push(m => {
            if (m.sessionId === sessionId && m.method === method)
                fn(m.params);
        });
        return page;
    }

    async close() {
        try {
            await Promise.race([this.send('Browser.close'), new Promise(r => setTimeout(r, 3000))]);
        } catch (e) {
        }
        await Promise.race([this.exited, new Promise(r => setTimeout(r, 3000))]);
        if (this.proc.exitCode === null)
            this.proc.kill('SIGKILL');
        if (this.ownProfile)
            fs.rmSync(this.profile, { recursive: true, force: true });
    }

    // As when the system kills the browser: SIGKILL, no chance to write anything.
    async kill() {
        this.proc.kill('SIGKILL');
        await this.exited;
        for (const p of this.pending.values())
            p.reject(new Error(p.method + ': the browser was killed'));
        this.pending.clear();
    }
}

module.exports = { Browser };
