#!/usr/bin/env bash
# Runs one of the README's nginx configurations for duelserver, exactly as written but for the addresses,
# ports and certificate paths, on 127.0.0.1, and plays rooms through it with proxy_player:
#   tls    TLS in front of one server: the site over https://, rooms over wss:// with the page's Origin
#   hash   two servers behind `hash $arg_room consistent`: each room's players reach one server (else the
#          join would find no room), and the rooms spread over both (each server's figures at its end)
#   proxy_test.sh tls|hash DUELSERVER PROXY_PLAYER
set -euo pipefail
setup="$1" duelserver="$2" player="$3"
repo="${DUEL_REPO:-$(cd "$(dirname "$0")/../.." && pwd)}"
nginx_root="${DUEL_NGINX_ROOT:-$repo/build/nginx-root}"
nginx="$nginx_root/usr/sbin/nginx"
fail() { echo "FAIL  $*" >&2; exit 1; }

if [ ! -x "$nginx" ]; then
  "$repo/scripts/unpack-packages.sh" "$nginx_root" nginx >/dev/null ||
    fail "nginx could not be unpacked into $nginx_root (scripts/unpack-packages.sh $nginx_root nginx)"
fi
command -v openssl >/dev/null || fail "openssl is missing (apt-get install openssl)"

work="$(mktemp -d "${TMPDIR:-/tmp}/duel-proxy.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A free port on 127.0.0.1 (the kernel's pick, released at once).
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# Polls COMMAND... for at most SECONDS (a safety limit only).
wait_until() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$deadline" ] || return 1; sleep 0.1; done
}

# The README's block whose first line is the comment given.
block="$(awk -v first="# duelserver: $setup" '
  /^```nginx$/ { inside = 1; take = 0; next }
  /^```$/ { if (take) exit; inside = 0; next }
  inside && !take && index($0, first) == 1 { take = 1 }
  take { print }' "$repo/README.md")"
[ -n "$block" ] || fail "the README has no nginx block starting \"# duelserver: $setup\""

# A self-signed certificate for 127.0.0.1, made here.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>"$work/openssl.log" || { cat "$work/openssl.log" >&2; fail "openssl made no certificate"; }

# Each server on a port of its own, its figures written at its end.
servers=1
[ "$setup" = hash ] && servers=2
server_ports=()
for i in $(seq 1 "$servers"); do
  port="$(free_port)"
  server_ports+=("$port")
  # Behind a proxy every player comes from the proxy's address: its limit on rooms per address is raised.
  "$duelserver" --port "$port" --rooms-per-minute 1000 --max-per-address 1000 --stats-file "$work/figures$i.json" \
    >"$work/server$i.log" 2>&1 &
  pids+=($!)
  wait_until 10 grep -q listening "$work/server$i.log" || { cat "$work/server$i.log" >&2; fail "duelserver $i did not start"; }
done

# The block with this machine's addresses: each replacement must find its text.
proxy_port="$(free_port)"
replace() {
  case "$block" in *"$1"*) block="${block//"$1"/"$2"}" ;; *) fail "the README's block has no \"$1\"" ;; esac
}
replace "listen 443 ssl;" "listen 127.0.0.1:$proxy_port ssl;"
replace "/etc/ssl/certs/games.example.org.pem" "$work/cert.pem"
replace "/etc/ssl/private/games.example.org.key" "$work/key.pem"
if [ "$setup" = tls ]; then
  replace "127.0.0.1:8080" "127.0.0.1:${server_ports[0]}"
else
  replace "127.0.0.1:8081" "127.0.0.1:${server_ports[0]}"
  replace "127.0.0.1:8082" "127.0.0.1:${server_ports[1]}"
fi
# The rest of a configuration of its own: no file of the system's nginx is read or written.
cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 256; }
http {
  access_log $work/access.log;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
$block
}
CONF
"$nginx" -p "$work" -e "$work/error.log" -c "$work/nginx.conf" >"$work/nginx.log" 2>&1 &
pids+=($!)
up() { curl -s -o /dev/null --cacert "$work/cert.pem" "https://127.0.0.1:$proxy_port/"; }
wait_until 10 up || { cat "$work/nginx.log" "$work/error.log" >&2; fail "nginx did not answer on https://127.0.0.1:$proxy_port/"; }
echo "PASS  nginx with the README's block \"# duelserver: $setup\" on https://127.0.0.1:$proxy_port/"

origin="https://127.0.0.1:$proxy_port"
if [ "$setup" = tls ]; then
  # The site through the proxy: the server's own answer for a file it does not have (no site folder here).
  status="$(curl -s -o /dev/null -w '%{http_code}' --cacert "$work/cert.pem" "$origin/duelpad.html")"
  [ "$status" = 404 ] || fail "https://…/duelpad.html: $status, not duelserver's 404"
  # A page of another origin may not open the rooms' WebSocket through the proxy either.
  if "$player" --port "$proxy_port" --ca "$work/cert.pem" --origin "https://elsewhere.example" --rooms 1 --duelpad 0 \
    >"$work/stranger.log" 2>&1; then
    fail "a page of another origin played through the proxy"
  fi
  echo "PASS  a page of another origin is refused through the proxy: $(tail -n 1 "$work/stranger.log")"
  "$player" --port "$proxy_port" --ca "$work/cert.pem" --origin "$origin" --rooms 3 --duelpad 1 ||
    { cat "$work/error.log" >&2; fail "rooms over wss:// through the proxy"; }
  echo "PASS  both editions played over wss:// with the page's Origin, passed with the Host to duelserver"
else
  "$player" --port "$proxy_port" --ca "$work/cert.pem" --origin "$origin" --rooms 16 --duelpad 2 ||
    { cat "$work/error.log" >&2; fail "rooms through the proxy onto two servers"; }
  echo "PASS  every room's two players reached one server (the joins found their rooms)"
fi

# The servers' figures at their end: what each held.
for i in $(seq 1 "$servers"); do kill -TERM "${pids[$((i - 1))]}"; done
for i in $(seq 1 "$servers"); do
  wait_until 15 test -s "$work/figures$i.json" || fail "duelserver $i wrote no figures"
done
total=0
for i in $(seq 1 "$servers"); do
  created="$(sed -n 's/.*"rooms_created":\([0-9]*\).*/\1/p' "$work/figures$i.json")"
  echo "      server $i: $created rooms; $(cat "$work/figures$i.json")"
  [ "$created" -gt 0 ] || fail "server $i held no room: the rooms did not spread"
  total=$((total + created))
done
if [ "$setup" = hash ]; then
  [ "$total" -eq 16 ] || fail "$total rooms in all on the servers, not 16 (one per room, no stray)"
  echo "PASS  the rooms spread over both servers"
fi
echo "PASS  proxy $setup"
