// The loopback server: the types a browser needs, and no path out of the site.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {serve} from './serve.mjs';

let dir, site;
before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hexpop-serve-'));
    fs.mkdirSync(path.join(dir, 'site'));
    fs.writeFileSync(path.join(dir, 'secret.txt'), 'outside');
    for (const name of ['index.html', 'hexpop.js', 'hexpop.wasm', 'hexpop.data', 'a b.png'])
        fs.writeFileSync(path.join(dir, 'site', name), name);
    site = await serve(path.join(dir, 'site'));
});
after(async () => {
    await site.close();
    fs.rmSync(dir, {recursive: true, force: true});
});

// The path goes out as written (fetch would tidy its "..").
async function get(urlPath, method = 'GET') {
    const {port} = new URL(site.url);
    const res = await new Promise((resolve, reject) => {
        http.request({host: '127.0.0.1', port, path: urlPath, method}, resolve).on('error', reject).end();
    });
    let body = '';
    for await (const chunk of res) body += chunk;
    return {status: res.statusCode, type: res.headers['content-type'], body};
}

test('the site\'s files come with the types a browser needs', async () => {
    const cases = [
        ['/', 200, 'text/html; charset=utf-8', 'index.html'],
        ['/index.html?v=2', 200, 'text/html; charset=utf-8', 'index.html'],
        ['/hexpop.js', 200, 'text/javascript; charset=utf-8', 'hexpop.js'],
        ['/hexpop.wasm', 200, 'application/wasm', 'hexpop.wasm'],
        ['/hexpop.data', 200, 'application/octet-stream', 'hexpop.data'],
        ['/a%20b.png', 200, 'image/png', 'a b.png'],
        ['/missing.js', 404],
    ];
    for (const [urlPath, status, type, body] of cases) {
        const r = await get(urlPath);
        assert.equal(r.status, status, urlPath);
        if (type) assert.equal(r.type, type, urlPath);
        if (body) assert.equal(r.body, body, urlPath);
    }
    assert.deepEqual([...site.served].sort(), ['a b.png', 'hexpop.data', 'hexpop.js', 'hexpop.wasm', 'index.html']);
});

test('no request reaches a file outside the site', async () => {
    const cases = ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/%2e%2e%2f%2e%2e%2fetc/passwd',
                   '/index.html%00.png', '/%E0%A4%A'];
    for (const urlPath of cases) {
        const r = await get(urlPath);
        assert.ok(r.status === 400 || r.status === 404, `${urlPath}: ${r.status}`);
        assert.notEqual(r.body, 'outside', urlPath);
    }
});

test('only GET and HEAD are answered', async () => {
    assert.equal((await get('/hexpop.js', 'HEAD')).status, 200);
    assert.equal((await get('/hexpop.js', 'HEAD')).body, '');
    assert.equal((await get('/hexpop.js', 'POST')).status, 405);
    assert.equal((await get('/hexpop.js', 'PUT')).status, 405);
});
