/*
 * Keeps one process-wide table per resource type, filled by the Add functions and read by the Find
 * and Load functions under a single lock. The store holds pointers and spans, not copies, so the
 * registered tables must outlive every look-up and every result still in use. CheckPixmap stands
 * apart from the store: registration does not call it, so an unsound pixmap can be registered and
 * is caught only by code that checks it.
 */
#include "platform/services/Resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct TResourceStore {
  std::mutex lock;
  std::map<int, std::span<const TMenuItemRes>> menus;
  std::map<int, std::span<const TAccelRes>> accels;
  std::map<UINT, const char*> strings;
  std::map<int, const TPixmapRes*> bitmaps;
  std::map<int, const TDrawingRes*> drawings;
  std::map<int, std::vector<const TPixmapRes*>> icons;
  std::map<int, const TPixmapRes*> cursors;
};

TResourceStore& Store() {
  // Built on first use, so registering from another file's static initialiser works whatever the
  // initialisation order.
  static TResourceStore store;
  return store;
}

template <class Map, class Key>
auto FindIn(Map& map, Key key) -> typename Map::mapped_type {
  // The mutex is not recursive, so FindIn must not be called with it already held. A missing key
  // gives a value-initialised result: a null pointer or an empty span.
  std::lock_guard<std::mutex> guard(Store().lock);
  auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

void AddMenuResource(int id, std::span<const TMenuItemRes> items) {
  std::lock_guard<std::mutex> guard(Store().lock);
  Store().menus[id] = items;
}

void AddAccelResource(int id, std::span<const TAccelRes> entries) {
  std::lock_guard<std::mutex> guard(Store().lock);
  Store().accels[id] = entries;
}

void AddStringResources(std::span<const TStringRes> strings) {
  std::lock_guard<std::mutex> guard(Store().lock);
  // Null text is stored as "" because HasStringResource takes a null pointer to mean that the id
  // is absent.
  for (const TStringRes& s : strings) Store().strings[s.id] = s.text ? s.text : "";
}

void AddBitmapResource(int id, const TPixmapRes& pixmap) {
  std::lock_guard<std::mutex> guard(Store().lock);
  // An id names one kind of bitmap at a time; a leftover drawing would still be found by
  // FindBitmapDrawing.
  Store().drawings.erase(id);
  Store().bitmaps[id] = &pixmap;
}

void AddBitmapResource(int id, const TDrawingRes& drawing) {
  std::lock_guard<std::mutex> guard(Store().lock);
  Store().bitmaps.erase(id);
  Store().drawings[id] = &drawing;
}

void AddIconResource(int id, const TPixmapRes& pixmap) {
  std::lock_guard<std::mutex> guard(Store().lock);
  auto& sizes = Store().icons[id];
  for (auto& p : sizes) {
    // The same size replaces the old picture in its place; a new size goes to the end.
    if (p->width == pixmap.width && p->height == pixmap.height) {
      p = &pixmap;
      return;
    }
  }
  sizes.push_back(&pixmap);
}

void AddCursorResource(int id, const TPixmapRes& pixmap) {
  std::lock_guard<std::mutex> guard(Store().lock);
  Store().cursors[id] = &pixmap;
}

std::span<const TMenuItemRes> FindMenuResource(int id) {
  return FindIn(Store().menus, id);
}
std::span<const TAccelRes> FindAccelResource(int id) {
  return FindIn(Store().accels, id);
}
const TPixmapRes* FindBitmapPixmap(int id) {
  return FindIn(Store().bitmaps, id);
}
const TDrawingRes* FindBitmapDrawing(int id) {
  return FindIn(Store().drawings, id);
}
const TPixmapRes* FindCursorResource(int id) {
  return FindIn(Store().cursors, id);
}

std::span<const TPixmapRes* const> FindIconResource(int id) {
  // FindIn would return a copy of the vector and the span would dangle, so this views the stored
  // vector itself. Adding a new size to the id can move that storage and end the span's validity.
  std::lock_guard<std::mutex> guard(Store().lock);
  auto it = Store().icons.find(id);
  if (it == Store().icons.end()) return {};
  return std::span<const TPixmapRes* const>(it->second.data(), it->second.size());
}

bool HasStringResource(UINT id) {
  return FindIn(Store().strings, id) != nullptr;
}

std::string LoadResString(UINT id) {
  const char* text = FindIn(Store().strings, id);
  return text ? std::string(text) : std::string();
}

int LoadString(UINT id, char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  const char* text = FindIn(Store().strings, id);
  if (!text) {
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator: capacity 5 and "Cancel" give min(6, 4) = 4, so "Canc" is
  // stored and 4 returned.
  size_t n = std::min(std::strlen(text), size_t(capacity - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return int(n);
}

std::string CheckPixmap(const TPixmapRes& pixmap) {
  if (pixmap.width <= 0 || pixmap.height <= 0) return "empty size";
  if (!pixmap.rows) return "no rows";
  for (int y = 0; y < pixmap.height; ++y) {
    const char* row = pixmap.rows[y];
    if (!row) return "row " + std::to_string(y) + " missing";
    // The length must be checked before the key loop, which would otherwise read past the end of a
    // short row.
    if (std::strlen(row) != size_t(pixmap.width)) return "row " + std::to_string(y) + " has the wrong length";
    for (int x = 0; x < pixmap.width; ++x) {
      bool known = false;
      for (const TPaletteEntry& e : pixmap.palette) known = known || e.key == row[x];
      if (!known) return "row " + std::to_string(y) + " uses a key not in the palette";
    }
  }
  return {};
}
