/*
 * Shows a window's frame on SDL's Wayland surface through shared-memory buffers of the backend's
 * own, and ends the process when the compositor's connection has failed. For takes the display and
 * surface from SDL, starts WatchOutputs, and binds wl_shm on a private event queue with one
 * roundtrip. Present asks FreeBuffer for a buffer the compositor is not holding, copies the whole
 * frame in, marks only the given area damaged and commits. The buffers' release events arrive on
 * that private queue and are dispatched only inside FreeBuffer, which is where busy flags clear.
 */
#include "forms/sdl/wayland_surface.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/sdl/wayland_outputs.h"

namespace forms::sdl::wayland {
namespace {

// Filled by Start before any connection can fail, so that EndIfDisconnected only has to write it
// out.
char g_lost_message[256];
size_t g_lost_length = 0;
// Set by For; until then EndIfDisconnected does nothing.
wl_display* g_display = nullptr;  // SDL's connection, once a window has been shown through it

bool WaylandInfo(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == SDL_SYSWM_WAYLAND;
}

}  // namespace

// The compositor's shared memory, bound on an event queue of our own: SDL dispatches its own queue, and the
// buffers' release events wait on ours until Present looks at them.
struct SurfacePresenter::Connection {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;

  // The proxies on the private queue are destroyed before the queue itself.
  ~Connection() {
    if (shm != nullptr) wl_shm_destroy(shm);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (queue != nullptr) wl_event_queue_destroy(queue);
  }
};

// One buffer in memory of its own, which the compositor holds from its commit until it releases it.
struct SurfacePresenter::Buffer {
  int width = 0;
  int height = 0;
  size_t size = 0;
  // MAP_FAILED marks "nothing mapped", so the destructor unmaps only a mapping that was made.
  void* pixels = MAP_FAILED;
  wl_buffer* buffer = nullptr;
  // Set by Present at commit; cleared by the release event when the private queue is dispatched.
  bool busy = false;

  ~Buffer() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (pixels != MAP_FAILED) munmap(pixels, size);
  }

  static std::unique_ptr<Buffer> Make(wl_shm* shm, int width, int height) {
    auto made = std::make_unique<Buffer>();
    made->width = width;
    made->height = height;
    // Four bytes per pixel: 640 by 480 gives 1,228,800 bytes.
    made->size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Every failure returns null; the destructor frees whatever was already made.
    const int fd = memfd_create("duel-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(made->size)) != 0) {
      close(fd);
      return nullptr;
    }
    made->pixels = mmap(nullptr, made->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (made->pixels == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(made->size));
    // The frame's pixels are 0x00RRGGBB words, which is the compositor's XRGB8888.
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The pool and fd can go at once: the buffer keeps the shared memory.
    wl_shm_pool_destroy(pool);
    close(fd);
    // The buffer is made from wl_shm, which is bound on the private queue, so its release event
    // waits there too.
    static const wl_buffer_listener kListener = {
        [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }};
    wl_buffer_add_listener(made->buffer, &kListener, made.get());
    return made;
  }
};

bool Active() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

void Start(const std::string& program_name) {
  const int length = std::snprintf(g_lost_message, sizeof g_lost_message,
                                   "%s: the connection to the display was lost\n", program_name.c_str());
  // snprintf returns the length it would have written; a long name is cut at 255 bytes, the
  // terminator excluded.
  g_lost_length = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof g_lost_message - 1);
}

void EndIfDisconnected() {
  if (g_display == nullptr || wl_display_get_error(g_display) == 0) return;
  // No clean-up: SDL's would talk to the dead connection.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, g_lost_message, g_lost_length);
  // _exit runs no atexit handlers or static destructors, none of which could reach the dead
  // connection.
  _exit(1);
}

std::unique_ptr<SurfacePresenter> SurfacePresenter::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!WaylandInfo(window, &info)) return nullptr;
  std::unique_ptr<SurfacePresenter> presenter(new SurfacePresenter);
  Connection& c = *presenter->connection_;
  c.display = info.info.wl.display;
  c.surface = info.info.wl.surface;
  g_display = c.display;
  WatchOutputs(c.display);
  c.queue = wl_display_create_queue(c.display);
  // A wrapper puts the new registry on the private queue from its creation, so none of its events
  // reach SDL's queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(c.display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), c.queue);
  c.registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  static const wl_registry_listener kListener = {
      [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* connection = static_cast<Connection*>(data);
        // Only the first wl_shm announced is bound, at version 1.
        if (connection->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
          connection->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        }
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry_add_listener(c.registry, &kListener, &c);
  // On failure the presenter is destroyed here and the caller gets null.
  if (wl_display_roundtrip_queue(c.display, c.queue) < 0 || c.shm == nullptr) return nullptr;
  return presenter;
}

SurfacePresenter::SurfacePresenter() : connection_(new Connection) {}

SurfacePresenter::~SurfacePresenter() {
  // The buffers' proxies go before the Connection destroys their queue.
  for (auto& buffer : buffers_) buffer.reset();
  connection_.reset();
}

SurfacePresenter::Buffer* SurfacePresenter::FreeBuffer(int width, int height) {
  Connection& c = *connection_;
  // Takes only the release events already received, without waiting.
  wl_display_dispatch_queue_pending(c.display, c.queue);
  const auto fits = [&](const std::unique_ptr<Buffer>& b) {
    return b != nullptr && !b->busy && b->width == width && b->height == height;
  };
  for (auto& buffer : buffers_) {
    if (fits(buffer)) return buffer.get();
  }
  // A compositor lets go of a shared-memory buffer once it has read it; one that still holds all three is
  // asked for the releases it has sent, and the oldest buffer is replaced if none came.
  std::unique_ptr<Buffer>* slot = nullptr;
  // Takes the last empty or released slot; a released buffer of the wrong size is replaced.
  for (auto& buffer : buffers_) {
    if (buffer == nullptr || !buffer->busy) slot = &buffer;
  }
  if (slot == nullptr) {
    // The roundtrip waits until the compositor has handled everything sent, so any release it has
    // sent is dispatched by then.
    wl_display_roundtrip_queue(c.display, c.queue);
    for (auto& buffer : buffers_) {
      if (fits(buffer)) return buffer.get();
      if (!buffer->busy) slot = &buffer;
    }
  }
  // All three still busy: slot 0 is replaced even though the compositor holds it.
  if (slot == nullptr) slot = &buffers_[0];
  slot->reset();
  *slot = Buffer::Make(c.shm, width, height);
  return slot->get();
}

void SurfacePresenter::Present(const Frame& frame, const Region& area, int scale) {
  const int width = frame.Width(), height = frame.Height();
  if (width <= 0 || height <= 0 || scale < 1) return;
  // With scale 2, a 1281-pixel-wide frame is skipped.
  if (width % scale != 0 || height % scale != 0) return;  // a frame not yet resized to the window
  Buffer* buffer = FreeBuffer(width, height);
  if (buffer == nullptr) return;
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<uint8_t*>(buffer->pixels) + static_cast<size_t>(y) * width * 4, frame.Row(y),
                static_cast<size_t>(width) * 4);
  }
  Connection& c = *connection_;
  wl_surface_set_buffer_scale(c.surface, scale);
  wl_surface_attach(c.surface, buffer->buffer, 0, 0);
  const bool in_buffer_pixels =
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(c.surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const Rect& r : area.Rects()) {
    const Rect shown = Intersect(r, frame.Bounds());
    if (shown.Empty()) continue;
    if (in_buffer_pixels) {
      wl_surface_damage_buffer(c.surface, shown.Left, shown.Top, shown.Right - shown.Left, shown.Bottom - shown.Top);
    } else {
      // In the surface's units, rounded outwards.
      wl_surface_damage(c.surface, shown.Left / scale, shown.Top / scale,
                        (shown.Right + scale - 1) / scale - shown.Left / scale,
                        (shown.Bottom + scale - 1) / scale - shown.Top / scale);
    }
  }
  wl_surface_commit(c.surface);
  // Cleared again only by the compositor's release.
  buffer->busy = true;
  // Sends the requests without waiting for any answer.
  wl_display_flush(c.display);
}

}  // namespace forms::sdl::wayland
