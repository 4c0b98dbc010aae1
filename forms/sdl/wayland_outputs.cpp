#include "forms/sdl/wayland_outputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace forms::sdl::wayland {
namespace {

struct Output {
  uint32_t name = 0;  // the registry's name for it
  wl_output* output = nullptr;
  int scale = 1;          // as of its last done event
  int pending_scale = 1;  // reported since then
  bool done = false;      // its first state is complete

  ~Output() {
    if (output != nullptr) wl_output_destroy(output);
  }
};

struct Outputs {
  wl_registry* registry = nullptr;
  std::vector<std::unique_ptr<Output>> list;  // in the order the compositor announced them
  Uint32 event_type = 0;
  bool watching = false;  // the first state is read: what comes now is a change
};

Outputs* g_outputs = nullptr;  // kept for the program's life, as SDL keeps its connection

// Wakes the program's event wait, which dispatches these events, with an event of its own.
void ReportChange() {
  if (!g_outputs->watching || g_outputs->event_type == 0) return;
  SDL_Event event{};
  event.type = g_outputs->event_type;
  SDL_PushEvent(&event);
}

// An output's state comes as a series of events closed by done; the scale counts from done on.
const wl_output_listener kOutputListener = {
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {},
    [](void* data, wl_output*) {
      auto* output = static_cast<Output*>(data);
      const bool changed = !output->done || output->pending_scale != output->scale;
      output->scale = output->pending_scale;
      output->done = true;
      if (changed) ReportChange();
    },
    [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->pending_scale = std::max(factor, 1); },
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
};

const wl_registry_listener kRegistryListener = {
    [](void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
      // Version 2 brings the scale and the done event.
      if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2) return;
      auto output = std::make_unique<Output>();
      output->name = name;
      output->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
      wl_output_add_listener(output->output, &kOutputListener, output.get());
      g_outputs->list.push_back(std::move(output));
    },
    [](void*, wl_registry*, uint32_t name) {
      auto& list = g_outputs->list;
      const auto gone = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o->name == name; });
      if (gone == list.end()) return;
      list.erase(gone);
      ReportChange();
    },
};

}  // namespace

void WatchOutputs(wl_display* display) {
  if (g_outputs != nullptr || display == nullptr) return;
  g_outputs = new Outputs;
  // The first state is read on a queue of our own, so that SDL's pending events wait for SDL.
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  g_outputs->registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(g_outputs->registry, &kRegistryListener, nullptr);
  wl_display_roundtrip_queue(display, queue);  // the globals: the outputs are bound
  wl_display_roundtrip_queue(display, queue);  // the outputs' first state
  // From now on SDL's event wait dispatches them, and outputs that come later, with its own.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(g_outputs->registry), nullptr);
  for (const auto& output : g_outputs->list) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(output->output), nullptr);
  wl_display_dispatch_queue_pending(display, queue);
  wl_event_queue_destroy(queue);
  const Uint32 type = SDL_RegisterEvents(1);
  g_outputs->event_type = type == static_cast<Uint32>(-1) ? 0 : type;
  g_outputs->watching = true;
}

Uint32 ScaleChangeEvent() { return g_outputs != nullptr ? g_outputs->event_type : 0; }

int OutputScale(int index) {
  if (g_outputs == nullptr || index < 0) return 0;
  const auto& list = g_outputs->list;
  // Where the two lists disagree (an output SDL left out), the order says nothing.
  if (static_cast<int>(list.size()) != SDL_GetNumVideoDisplays() || index >= static_cast<int>(list.size())) return 0;
  return list[static_cast<size_t>(index)]->done ? list[static_cast<size_t>(index)]->scale : 0;
}

}  // namespace forms::sdl::wayland
