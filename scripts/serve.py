#!/usr/bin/env python3
"""Serves the browser games' site (build/web/) on this machine, as scripts/web.sh runs it.

    python3 scripts/serve.py [--port 8000] [--bind 127.0.0.1] FOLDER

Each file goes with its type (application/wasm, text/javascript, image/bmp, font/ttf,
application/manifest+json...). Where the build left a compressed twin beside a file (file.br, file.gz)
and the request's Accept-Encoding takes it, the twin is sent, with Content-Encoding; a twin older than its
file (a key.bmp replaced after the build) is left aside and the file sent as it is. Files that have twins
are sent with "Vary: Accept-Encoding".

None of the site's files carries a digest in its name (the pages ask for the games' files by their plain
names, and key.bmp is the file a user may replace), so none may be kept unasked: every answer says
"Cache-Control: no-cache" with an ETag, and a browser that asks again with If-None-Match gets a bodiless
304 while the file is unchanged. The site's service worker serves repeat visits without asking at all.
"""
import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.bmp': 'image/bmp',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
    '.ico': 'image/vnd.microsoft.icon',
    '.txt': 'text/plain; charset=utf-8',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
}
# The twins, best first: the encoding's name in Accept-Encoding and Content-Encoding, and the suffix.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The encodings Accept-Encoding allows: names with a quality above zero ("*" stands for any other)."""
    allowed, refused = set(), set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        name = name.strip().lower()
        if not name:
            continue
        quality = 1.0
        for param in params.split(';'):
            key, _, value = param.strip().partition('=')
            if key.strip().lower() == 'q':
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        (allowed if quality > 0 else refused).add(name)
    if '*' in allowed:
        allowed |= {name for name, _ in ENCODINGS if name not in refused}
    return allowed


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = 'duel-serve'
    protocol_version = 'HTTP/1.1'
    root = '.'

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if not self.server.quiet:
            super().log_message(format, *args)

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def resolve(self):
        """The file the request names, or None: the folder's start page for a folder, nothing outside it."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [part for part in path.split('/') if part]
        if any(part in ('.', '..') or '\\' in part for part in parts):
            return None
        file = os.path.join(self.root, *parts)
        if os.path.isdir(file):
            file = os.path.join(file, 'index.html')
        return file if os.path.isfile(file) else None

    def answer(self, body):
        file = self.resolve()
        if file is None:
            self.send_error(404)
            return
        stat = os.stat(file)
        headers = {'Content-Type': TYPES.get(os.path.splitext(file)[1].lower(), 'application/octet-stream'),
                   'Cache-Control': 'no-cache',
                   'Last-Modified': email.utils.formatdate(stat.st_mtime, usegmt=True)}
        sent, encoding = file, None
        twins = [(name, file + suffix) for name, suffix in ENCODINGS if os.path.isfile(file + suffix)]
        if twins:
            headers['Vary'] = 'Accept-Encoding'
            allowed = accepted(self.headers.get('Accept-Encoding'))
            for name, twin in twins:
                if name in allowed and os.stat(twin).st_mtime >= stat.st_mtime:
                    sent, encoding = twin, name
                    headers['Content-Encoding'] = name
                    break
        # One tag for each form of the file: the file's time and size, and the encoding sent.
        tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, '-' + encoding if encoding else '')
        headers['ETag'] = tag
        if tag in [t.strip() for t in (self.headers.get('If-None-Match') or '').split(',')]:
            self.send_response(304)
            for key in ('Cache-Control', 'ETag', 'Vary', 'Last-Modified'):
                if key in headers:
                    self.send_header(key, headers[key])
            self.end_headers()
            return
        with open(sent, 'rb') as source:
            data = source.read()
        headers['Content-Length'] = str(len(data))
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description='Serves the browser games\' site, compressed where it helps.')
    parser.add_argument('folder')
    parser.add_argument('--port', type=int, default=8000, help='0 picks a free port, printed on the first line')
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--quiet', action='store_true', help='no line for each request')
    options = parser.parse_args()
    Handler.root = os.path.abspath(options.folder)
    server = http.server.ThreadingHTTPServer((options.bind, options.port), Handler)
    server.daemon_threads = True
    server.quiet = options.quiet
    print('Serving %s at http://%s:%d/' % (Handler.root, options.bind, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
