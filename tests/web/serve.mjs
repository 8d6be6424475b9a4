// A static file server for the web build, on the loopback address only:
// GET and HEAD of the files under one folder, with the types a browser
// needs (application/wasm lets it compile while downloading). It remembers
// which files it sent, so the test can weigh what the page downloads.
//
//   node serve.mjs SITE_DIR [PORT]     serves the site until stopped
//   const site = await serve(dir);     site.url, site.served (names), await site.close()
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.css': 'text/css',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.txt': 'text/plain; charset=utf-8',
};

export function contentType(file) {
    return kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

// The file under `root` that a request's path names, or null for a path
// that is not one (bad escapes, a NUL, a way out of the folder).
export function fileFor(root, urlPath) {
    let name;
    try {
        name = decodeURIComponent(urlPath.split('?')[0]);
    } catch {
        return null;
    }
    if (name.includes('\0')) return null;
    const file = path.join(root, path.posix.normalize('/' + name));
    if (file !== root && !file.startsWith(root + path.sep)) return null;
    return name.endsWith('/') ? path.join(file, 'index.html') : file;
}

function answer(res, code, text) {
    res.writeHead(code, {'Content-Type': 'text/plain; charset=utf-8'});
    res.end(text + '\n');
}

export function serve(dir, port = 0) {
    const root = path.resolve(dir);
    const served = new Set();
    const server = http.createServer((req, res) => {
        if (req.method !== 'GET' && req.method !== 'HEAD') return answer(res, 405, 'only GET and HEAD');
        const file = fileFor(root, req.url);
        if (!file) return answer(res, 400, 'bad path');
        fs.stat(file, (err, st) => {
            if (err || !st.isFile()) return answer(res, 404, 'not found');
            res.writeHead(200, {'Content-Type': contentType(file), 'Content-Length': st.size, 'Cache-Control': 'no-cache'});
            if (req.method === 'HEAD') return res.end();
            served.add(path.relative(root, file));
            fs.createReadStream(file)
                .on('error', () => res.destroy())
                .pipe(res);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            const url = `http://127.0.0.1:${server.address().port}/`;
            const close = () =>
                new Promise((done) => {
                    server.close(done);
                    server.closeAllConnections();
                });
            resolve({url, root, served, close});
        });
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [dir, port] = process.argv.slice(2);
    if (!dir) {
        console.error('usage: node serve.mjs SITE_DIR [PORT]');
        process.exit(2);
    }
    const site = await serve(dir, Number(port || 8080));
    console.log(`serving ${site.root} at ${site.url} (Ctrl-C stops)`);
}
