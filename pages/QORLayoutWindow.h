#pragma once
// A window that places its child windows by layout constraints (QORLayoutMetrics) and places them
// again whenever its client area changes size. The constraints become equations in 16.16 fixed
// point over the edges of the children and of the window itself, solved in dependency order.
// User-interface thread only.
#include <cstdint>
#include <list>
#include <vector>

#include "pages/QORLayoutMetrics.h"
#include "platform/window/Window.h"

class TModule;

class QORLayoutWindow : public TWindow {
 public:
  explicit QORLayoutWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  ~QORLayoutWindow() override;

  // Adds the child's constraints or replaces them; lays out nothing yet.
  void SetChildLayoutMetrics(TWindow& child, const QORLayoutMetrics& metrics);
  // Removes the child's constraints; the constraints of other children that referred to it refer
  // to what it referred to. False when it had none.
  bool RemoveChildLayoutMetrics(TWindow& child);
  bool GetChildLayoutMetrics(TWindow& child, QORLayoutMetrics& metrics);
  // Solves the constraints and moves the children. Throws TXWindow for a constraint that refers to
  // a window that is not a laid-out child, or for constraints that cannot be solved.
  void Layout();
  // The child leaves the layout with its constraints (also when it is deleted).
  void RemoveChild(TWindow* child) override;

  // The client size last laid out for.
  TSize GetLayoutSize() const { return size_; }

 protected:
  void EvSize(UINT sizeType, const TSize& size);

 private:
  struct TEquation;
  struct TEntry;
  using TVar = int32_t*;

  TEntry* Find(const TWindow* child);
  void Build(TEntry& e, int32_t fontHeight);
  void BuildConstraint(TEntry& e, int which, int32_t fontHeight, std::vector<TEquation>& out);
  TVar Var(TWindow* relWin, int edge);
  void Plan();
  int32_t FontHeight();

  std::list<TEntry> entries_;  // the newest first
  int32_t count_ = 0;
  int32_t parentVars_[4] = {};  // left, top, right, bottom of the client area
  TSize size_;
  bool changed_ = false;
  std::vector<TEquation*> plan_;

  DECLARE_RESPONSE_TABLE(QORLayoutWindow);
};
