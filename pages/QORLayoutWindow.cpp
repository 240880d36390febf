/*
 * Turns each child's four constraints into linear equations over window edges and moves the
 * children to the results. Setting or removing metrics only marks the layout as changed; the next
 * Layout builds the missing equations, has Plan order them by dependency, evaluates them and then
 * moves the windows. A mere size change reuses the plan with new parent edges. Equations point at
 * edge variables inside the entries and the plan points at the equations, so entries must stay in
 * place and the plan is dropped whenever equations are.
 */
#include "pages/QORLayoutWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/window/SysColors.h"
#include "platform/window/WindowException.h"
#include "platform/window/WindowFont.h"

namespace {

constexpr int32_t kOne = 0x10000;  // 1.0 in 16.16
// These index both vars and parentVars_, and agree with lmLeft to lmBottom, so BuildConstraint can
// use OtherEdge directly as an index.
enum { L = 0, T = 1, R = 2, B = 3 };
enum { kX = 0, kY = 1, kW = 2, kH = 3 };
constexpr char kInvalidRelative[] = "Invalid relative window specified in layout constraint in window %s";
constexpr char kIncomplete[] = "Incomplete layout constraints specified in window %s";

// Everything is computed in 64 bits and clamped to 32, so a control far off the canvas cannot wrap
// around; whatever fits in 32 bits comes out as 32-bit arithmetic gives it.
int32_t Clamp32(int64_t v) {
  return int32_t(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Dropping the low 8 bits of each factor costs precision: 1.0 times 33 percent (21626) gives 256 x
// 84 = 21504, so 33 percent of an edge at 300 lands on 98, not 99.
int32_t Mul(int32_t a, int32_t b) {  // 16.16 product while building: (a >> 8) x (b >> 8)
  return Clamp32(int64_t(a >> 8) * (b >> 8));
}

// Saturates just below 32768 pixels, so constants inside equations have a smaller range than edges
// assigned directly.
int32_t Fixed(int64_t pixels) {
  return Clamp32(pixels * kOne);
}

int64_t Whole(float v) {  // truncated; NaN is 0, infinities stop at the 32-bit limits
  if (std::isnan(v)) return 0;
  return Clamp32(int64_t(std::clamp<double>(std::trunc(v), -2147483648.0, 2147483647.0)));
}

// Percent as 16.16 (floor in the high half, the fraction truncated in the low half) / 100.
int32_t Percent(float p) {
  double v = std::isnan(p) ? 0.0 : std::clamp<double>(p, -32768.0, 32767.0 + 65535.0 / 65536.0);
  // Floor keeps the fraction non-negative for negative percentages too: -12.5 splits into -13 and
  // 0.5, and the result is -8192, the mirror of 8192 for 12.5.
  double ip = std::floor(v);
  int64_t fixed = int64_t(ip) * kOne + int64_t((v - ip) * 65536.0);
  return int32_t(fixed / 100);
}

int64_t Pixels(const QORLayoutConstraint& c, int32_t fontHeight) {
  int64_t v = Whole(c.Value);
  // A layout unit is an eighth of the font height and the 4 rounds a positive product to nearest:
  // 3 units at height 13 are (39 + 4) / 8 = 5 pixels.
  return c.Units == lmLayoutUnits ? Clamp32((v * fontHeight + 4) / 8) : v;
}

}  // namespace

// One edge as a weighted sum: out = (in[0] x c[0] + ... + k) >> 16, with coefficients and constant
// in 16.16.
struct QORLayoutWindow::TEquation {
  TVar out = nullptr;
  TVar in[3] = {};
  int32_t c[3] = {kOne, kOne, kOne};
  int32_t k = 0;
  int n = 0;
  // Merging a repeated variable saves a slot. There is no bounds check here, so callers must not
  // bring a fourth distinct variable.
  void Add(TVar v, int32_t coefficient) {
    for (int i = 0; i < n; ++i)
      if (in[i] == v) {
        c[i] = Clamp32(int64_t(c[i]) + coefficient);
        return;
      }
    in[n] = v, c[n] = coefficient, ++n;
  }
};

// The vars are left, top, right and bottom, with right and bottom inclusive: a child at 10 with
// width 50 has its right edge at 59.
struct QORLayoutWindow::TEntry {
  TWindow* child = nullptr;
  QORLayoutMetrics metrics;
  int32_t vars[4] = {};
  bool built = false;
  std::vector<TEquation> equations;
};

DEFINE_RESPONSE_TABLE1(QORLayoutWindow, TWindow)
EV_WM_SIZE, END_RESPONSE_TABLE;

QORLayoutWindow::QORLayoutWindow(TWindow* parent, const char* title, TModule*) : TWindow(parent, title) {}

QORLayoutWindow::~QORLayoutWindow() = default;

QORLayoutWindow::TEntry* QORLayoutWindow::Find(const TWindow* child) {
  for (TEntry& e : entries_)
    if (e.child == child) return &e;
  return nullptr;
}

void QORLayoutWindow::SetChildLayoutMetrics(TWindow& child, const QORLayoutMetrics& metrics) {
  // only children: they leave through RemoveChild, so no entry outlives its window
  if (child.GetParent() != this) return;
  TEntry* e = Find(&child);
  if (!e) {
    entries_.emplace_front();
    entries_.front().child = &child;
    entries_.front().metrics = metrics;
    ++count_;
  } else {
    e->metrics = metrics;
    e->equations.clear();
    e->built = false;
  }
  // The plan points into equation vectors, which may just have been cleared.
  plan_.clear();
  changed_ = true;
}

bool QORLayoutWindow::RemoveChildLayoutMetrics(TWindow& child) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.child == &child; });
  if (it == entries_.end()) return false;
  const QORLayoutMetrics& gone = it->metrics;
  // What each slot falls back to when it referred to the removed child. If that child's third or
  // fourth constraint was a size rather than an edge, its window says nothing about the far edge,
  // so the position's window is used.
  TWindow* const to[4] = {gone.X.RelWin, gone.Y.RelWin,
                          gone.Width.MyEdge == lmWidth ? gone.X.RelWin : gone.Width.RelWin,
                          gone.Height.MyEdge == lmHeight ? gone.Y.RelWin : gone.Height.RelWin};
  for (TEntry& e : entries_) {
    if (&e == &*it) continue;
    QORLayoutConstraint* cs[4] = {&e.metrics.X, &e.metrics.Y, &e.metrics.Width, &e.metrics.Height};
    for (int i = 0; i < 4; ++i) {
      if (cs[i]->RelWin != &child) continue;
      // A size taken from the removed child is not redirected to another window, whose size could
      // be quite different; the dependent keeps its current size.
      if (i >= kW && (cs[i]->OtherEdge == lmWidth || cs[i]->OtherEdge == lmHeight))
        cs[i]->Relationship = lmAsIs;
      cs[i]->RelWin = to[i];
      e.equations.clear();  // they pointed at the removed child's edges
      e.built = false;
    }
  }
  entries_.erase(it);
  --count_;
  plan_.clear();
  changed_ = true;
  return true;
}

bool QORLayoutWindow::GetChildLayoutMetrics(TWindow& child, QORLayoutMetrics& metrics) {
  TEntry* e = Find(&child);
  if (!e) return false;
  metrics = e->metrics;
  return true;
}

// After the base call only the child's address is used, to find its entry and the references to
// it.
void QORLayoutWindow::RemoveChild(TWindow* child) {
  TWindow::RemoveChild(child);
  RemoveChildLayoutMetrics(*child);
}

void QORLayoutWindow::EvSize(UINT sizeType, const TSize& size) {
  DefWindowProc(WM_SIZE, sizeType, LPARAM(MAKELONG(WORD(size.cx), WORD(size.cy))));
  // An unchanged size lays out nothing, so after changing metrics the caller must run Layout
  // itself.
  if (sizeType == SIZE_MINIMIZED || size == size_) return;
  size_ = size;
  Layout();
}

int32_t QORLayoutWindow::FontHeight() {
  return GetWindowFontHeight(*this);
}

// The returned address is kept in equations and stays valid because list nodes do not move.
QORLayoutWindow::TVar QORLayoutWindow::Var(TWindow* relWin, int edge) {
  if (!relWin || relWin == this) return &parentVars_[edge];
  TEntry* e = Find(relWin);
  if (!e) throw TXWindow(this, kInvalidRelative);
  return &e->vars[edge];
}

namespace {

// Where a window is now, in its parent's client coordinates.
TRect CurrentRect(TWindow& w) {
  if (!w.IsCreated()) return TRect(w.Attr.X, w.Attr.Y, w.Attr.X + w.Attr.W, w.Attr.Y + w.Attr.H);
  TRect r = w.GetWindowRect();
  TPoint at = w.GetParent() ? w.GetParent()->ScreenToClient(r.TopLeft()) : r.TopLeft();
  return TRect(at, r.Size());
}

}  // namespace

// Handles one of the four constraints, either by writing an edge at once or by appending an
// equation. As-is places, font heights and pixel values are taken at build time and stay fixed
// until this entry is built again.
void QORLayoutWindow::BuildConstraint(TEntry& e, int which, int32_t fh, std::vector<TEquation>& out) {
  const QORLayoutMetrics& m = e.metrics;
  const QORLayoutConstraint& c = which == kX ? m.X : which == kY ? m.Y : which == kW ? m.Width : m.Height;
  const bool horizontal = which == kX || which == kW;
  const int lo = horizontal ? L : T, hi = horizontal ? R : B;
  const TRect now = CurrentRect(*e.child);
  const int64_t pos = horizontal ? now.left : now.top;
  const int64_t extent = horizontal ? now.Width() : now.Height();
  const bool isSize = (which == kW && c.MyEdge == lmWidth) || (which == kH && c.MyEdge == lmHeight);
  const bool isCentre = which <= kY && c.MyEdge == lmCenter;
  // the edge this constraint sets when it is not a size or a centre
  const int edge = which <= kY ? ((c.MyEdge == lmLeft || c.MyEdge == lmTop) ? lo : hi) : hi;

  // direct assignments
  if (!isSize && c.Relationship == lmAsIs) {
    e.vars[edge] = Clamp32(edge == lo ? pos : pos + extent - 1);
    return;
  }
  if (!isSize && !isCentre && c.Relationship == lmAbsolute) {
    // Assigned without an equation, so the value is known to Plan from the start and keeps the
    // full 32-bit range.
    e.vars[edge] = Clamp32(Pixels(c, fh));
    return;
  }

  TEquation eq;
  switch (c.Relationship) {
    case lmAsIs:
      eq.k = Fixed(extent);
      break;
    case lmAbsolute:
      eq.k = Fixed(Pixels(c, fh));
      break;
    default: {
      switch (c.OtherEdge) {
        case lmCenter:
          eq.Add(Var(c.RelWin, lo), kOne / 2);
          eq.Add(Var(c.RelWin, hi), kOne / 2);
          break;
        case lmWidth:
        case lmHeight: {
          const bool w = c.OtherEdge == lmWidth;
          // Edges are inclusive, hence right - left + 1; the constant is the 1.
          eq.Add(Var(c.RelWin, w ? R : B), kOne);
          eq.Add(Var(c.RelWin, w ? L : T), -kOne);
          eq.k = kOne;
          break;
        }
        default:
          eq.Add(Var(c.RelWin, int(std::min(c.OtherEdge, 3u))), kOne);
          break;
      }
      if (c.Relationship == lmPercentOf) {
        const int32_t p = Percent(c.Value);
        // The constant is scaled with the coefficients, so 50 percent of a width halves the added
        // 1 as well.
        for (int i = 0; i < eq.n; ++i) eq.c[i] = Mul(eq.c[i], p);
        eq.k = Mul(eq.k, p);
      } else if (c.Relationship == lmAbove) {
        // The extra 1 leaves exactly the margin free: 4 pixels above an edge at 100 gives 95, with
        // 96 to 99 empty. Below works the same way and gives 105.
        eq.k = Clamp32(int64_t(eq.k) + Fixed(-Pixels(c, fh) - 1));
      } else if (c.Relationship == lmBelow) {
        eq.k = Clamp32(int64_t(eq.k) + Fixed(Pixels(c, fh) + 1));
      } else {  // same as
        eq.k = Clamp32(int64_t(eq.k) + Fixed(Pixels(c, fh)));
      }
      break;
    }
  }

  if (isCentre) {  // the near edge = 2 x centre - the far edge
    for (int i = 0; i < eq.n; ++i) eq.c[i] = Clamp32(int64_t(eq.c[i]) * 2);
    eq.k = Clamp32(int64_t(eq.k) * 2);
    // This makes the near edge depend on the far one. The size constraint, built later, removes
    // the cycle by substitution.
    eq.Add(&e.vars[hi], -kOne);
    eq.out = &e.vars[lo];
    out.push_back(eq);
    return;
  }
  if (!isSize) {
    eq.out = &e.vars[edge];
    out.push_back(eq);
    return;
  }

  // a size: from the edge the position constraint sets
  const QORLayoutConstraint& position = which == kW ? m.X : m.Y;
  // With the right or bottom edge positioned, the size must be counted back from it: right 99 and
  // width 30 give left 70.
  const bool setsFar = position.MyEdge != lmCenter && position.MyEdge != (which == kW ? lmLeft : lmTop);
  TEquation sized;
  if (setsFar) {  // near = far - size + 1
    for (int i = 0; i < eq.n; ++i) sized.Add(eq.in[i], Clamp32(-int64_t(eq.c[i])));
    sized.Add(&e.vars[hi], kOne);
    sized.k = Clamp32(-int64_t(eq.k) + kOne);
    sized.out = &e.vars[lo];
    out.push_back(sized);
    return;
  }
  // far = near + size - 1, with the near edge's own equation written in when it has one
  auto nearEq =
      std::find_if(out.begin(), out.end(), [&](const TEquation& q) { return q.out == &e.vars[lo]; });
  int64_t k = int64_t(eq.k) - kOne;
  std::vector<std::pair<TVar, int64_t>> terms;
  for (int i = 0; i < eq.n; ++i) terms.emplace_back(eq.in[i], eq.c[i]);
  int64_t self = 0;  // the far edge's own share on the right-hand side (a centred position)
  if (nearEq == out.end()) {
    // The near edge has no equation because it was assigned directly, so its variable can be read
    // as it stands.
    terms.emplace_back(&e.vars[lo], kOne);
  } else {
    k += nearEq->k;
    for (int i = 0; i < nearEq->n; ++i) {
      if (nearEq->in[i] == &e.vars[hi])
        self += nearEq->c[i];
      else
        terms.emplace_back(nearEq->in[i], nearEq->c[i]);
    }
  }
  // Centring on 100 with size 41 gives far = 200 - far + 40. The own share is -1.0, the divisor
  // 2.0 and far = 240 / 2 = 120; the near edge then becomes 200 - 120 = 80.
  const int64_t divisor = kOne - self;  // far x (1 - self) = the rest
  if (divisor == 0) throw TXWindow(this, kIncomplete);
  auto scale = [&](int64_t v) { return Clamp32(self ? v * kOne / divisor : v); };
  for (const auto& [var, coefficient] : terms) {
    bool merged = false;
    for (int i = 0; i < sized.n && !merged; ++i) merged = sized.in[i] == var;
    // An equation has three slots, and a term for a variable already present needs no new one.
    if (!merged && sized.n == 3) throw TXWindow(this, kIncomplete);
    sized.Add(var, scale(coefficient));
  }
  sized.k = scale(k);
  sized.out = &e.vars[hi];
  out.push_back(sized);
}

void QORLayoutWindow::Build(TEntry& e, int32_t fontHeight) {
  std::vector<TEquation> equations;
  // Positions come before sizes, because a size looks up the near edge's equation among those
  // already appended.
  for (int which : {kX, kY, kW, kH}) BuildConstraint(e, which, fontHeight, equations);
  // Stored only once all four constraints succeeded; a throw before this leaves the entry unbuilt.
  e.equations = std::move(equations);
  e.built = true;
}

// Orders equations so that each runs after those that produce its inputs. Passes repeat while at
// least one equation becomes ready; what is left then depends on itself in a circle, such as two
// children each placed beside the other.
void QORLayoutWindow::Plan() {
  std::vector<TEquation*> pending;
  std::set<TVar> unresolved;
  for (TEntry& e : entries_)
    for (TEquation& q : e.equations) {
      pending.push_back(&q);
      unresolved.insert(q.out);
    }
  for (bool moved = true; moved && !pending.empty();) {
    moved = false;
    for (auto it = pending.begin(); it != pending.end();) {
      TEquation* q = *it;
      // An input that no pending equation produces is a parent edge or a directly assigned one,
      // and counts as known.
      bool ready = std::none_of(q->in, q->in + q->n, [&](TVar v) { return unresolved.count(v) != 0; });
      if (!ready) {
        ++it;
        continue;
      }
      plan_.push_back(q);
      unresolved.erase(q->out);
      it = pending.erase(it);
      moved = true;
    }
  }
  if (!pending.empty()) {
    plan_.clear();
    throw TXWindow(this, kIncomplete);
  }
}

void QORLayoutWindow::Layout() {
  if (entries_.empty()) return;
  parentVars_[L] = parentVars_[T] = 0;
  parentVars_[R] = Clamp32(int64_t(size_.cx) - 1);
  parentVars_[B] = Clamp32(int64_t(size_.cy) - 1);
  const uint32_t style = GetStyle();
  // For such windows the outer edges move out by one border: with a 1-pixel border, a client 200
  // wide runs from -1 to 200 instead of 0 to 199.
  if (!(style & (WS_CHILD | WS_POPUP)) || (style & WS_BORDER)) {
    const int32_t bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    parentVars_[L] = -bx, parentVars_[T] = -by;
    parentVars_[R] += bx, parentVars_[B] += by;
  }
  if (changed_) {
    const int32_t fontHeight = FontHeight();
    try {
      // All builds finish before Plan collects pointers into the equation vectors, since building
      // replaces those vectors.
      for (TEntry& e : entries_)
        if (!e.built) Build(e, fontHeight);
      plan_.clear();
      Plan();
    } catch (...) {
      plan_.clear();  // never evaluated half-built; tried again at the next layout
      throw;
    }
    changed_ = false;
  }
  for (TEquation* q : plan_) {
    int64_t sum = q->k;
    // Plan order guarantees that inputs computed by other equations already hold this layout's
    // values. The shift rounds down, also below zero.
    for (int i = 0; i < q->n; ++i) sum += int64_t(*q->in[i]) * q->c[i];
    *q->out = Clamp32(sum >> 16);
  }
  // One batch: every place is worked out before the first move, and the moves go by handle, so a
  // size handler that closes a sibling cannot make the layout touch a window that is gone.
  struct TMove {
    HWND window;
    int32_t x, y, w, h;
  };
  std::vector<TMove> moves;
  for (TEntry& e : entries_) {
    const int32_t x = e.vars[L], y = e.vars[T];
    const int32_t w = Clamp32(int64_t(e.vars[R]) - x + 1), h = Clamp32(int64_t(e.vars[B]) - y + 1);
    if (e.child->IsCreated()) {
      moves.push_back({e.child->HWindow, x, y, w, h});
    } else {
      // A child without a window yet takes the place in its attributes, which CurrentRect also
      // reads for such a child.
      e.child->Attr.X = x, e.child->Attr.Y = y, e.child->Attr.W = w, e.child->Attr.H = h;
    }
  }
  for (const TMove& m : moves)
    if (TWindow* w = GetWindowPtr(m.window)) w->MoveWindow(m.x, m.y, m.w, m.h);
}
