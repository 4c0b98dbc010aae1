// A slow link on loopback for the benchmark: a TCP relay on 127.0.0.1 in front of a server on this machine
// that carries everything the server sends over one shared down-link of `down` bytes a second, each way
// `rtt / 2` late, and a new connection's first bytes a further round trip late (its handshake). What it
// carried is counted (`carried.down`, `carried.up`), so that a benchmark can tell the bytes a visit cost
// over the link, whatever encoding the answers had.
//
//   const link = await shapedLink({ port: 8000, down: 200000, rtt: 150 });   // 1.6 Mbit/s, 150 ms
//   ... load `${link.address}/page.html` ...; link.carried.down; await link.close();
import net from 'node:net';

export async function shapedLink({ port, down, rtt }) {
  const carried = { down: 0, up: 0 };
  const sockets = new Set();
  // When the shared down-link is free again, in ms (performance.now's clock).
  let linkFree = 0;
  const later = (ms, then) => setTimeout(then, Math.max(0, ms));

  const relay = net.createServer((client) => {
    const opened = performance.now();
    const server = net.connect(port, '127.0.0.1');
    sockets.add(client);
    sockets.add(server);
    // Client to server: half a round trip late, the first bytes a round trip more (the handshake).
    client.on('data', (chunk) => {
      carried.up += chunk.length;
      const at = Math.max(performance.now() + rtt / 2, opened + rtt * 1.5);
      later(at - performance.now(), () => server.destroyed || server.write(chunk));
    });
    // Server to client: in turn on the shared link at its rate, then half a round trip late.
    server.on('data', (chunk) => {
      carried.down += chunk.length;
      const now = performance.now();
      linkFree = Math.max(linkFree, now) + (chunk.length * 1000) / down;
      later(linkFree + rtt / 2 - now, () => client.destroyed || client.write(chunk));
    });
    const end = (socket) => () => later(rtt / 2 + Math.max(0, linkFree - performance.now()), () => socket.end());
    client.on('end', end(server));
    server.on('end', end(client));
    for (const socket of [client, server]) {
      socket.on('error', () => {
        client.destroy();
        server.destroy();
      });
      socket.on('close', () => sockets.delete(socket));
    }
  });
  await new Promise((resolve) => relay.listen(0, '127.0.0.1', resolve));
  return {
    address: `http://127.0.0.1:${relay.address().port}`,
    carried,
    close: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      relay.close(resolve);
    }),
  };
}
