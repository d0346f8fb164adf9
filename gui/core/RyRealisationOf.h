#pragma once
// The forwards from a widget's realisation to the item that realises it,
// written once for the three kinds of item. An item derives from
// RyRealisationOf<itself, its kind> and gets every operation below, which
// most kinds answer with their own operation of the same name. A kind that
// answers one of them otherwise specialises that one member, declared in its
// header and defined with its realisation, e.g.
//   template <> int RyRealisationOf<Ry3DItem, RY_TARGET_3DITEM>::
//       widgetInvalidate(bool whole) { return self().requestRedraw(whole); }
// so the generic body is never compiled for it. The operations each kind
// does its own way (RyRealisation.h) are not here: every item overrides
// them.
#include <type_traits>

#include "gui/core/RyRealisation.h"

template <class Item, RyTargetKind Kind>
class RyRealisationOf : public RyRealisation {
 public:
  RyTargetKind widgetKind() const override { return Kind; }
  RyStageItem* widgetStage() override { return selfIf<RyStageItem>(); }
  Ry2DItem* widget2DItem() override { return selfIf<Ry2DItem>(); }
  Ry3DItem* widget3DItem() override { return selfIf<Ry3DItem>(); }
  void widgetTarget(RyEventState& event) override {
    if constexpr (Kind == RY_TARGET_STAGE)
      event.stage = &self();
    else if constexpr (Kind == RY_TARGET_2DITEM)
      event.item2D = &self();
    else
      event.item3D = &self();
  }

  int widgetInvalidate(bool whole) override { return self().invalidate(whole); }
  int widgetShow() override { return self().show(); }
  int widgetHide() override { return self().hide(); }
  RyEngine* widgetEngine() const override { return self().getEngine(); }
  // An item's own position is in its parent item; its absolute one in the
  // stage that shows its scene.
  RyWidgetRect widgetRect(bool absolute) const override {
    const Item& item = self();
    if (absolute) return RyWidgetRect{item.absoluteX(), item.absoluteY(), item.w, item.h};
    return RyWidgetRect{item.x, item.y, item.w, item.h};
  }
  int widgetSetGeometry(int x, int y, int width, int height) override {
    return self().setGeometry(x, y, width, height);
  }
  int widgetMoveBy(int dx, int dy) override { return self().moveBy(dx, dy); }
  int widgetMoveTo(int x, int y) override { return self().moveTo(x, y); }
  void widgetSetFocus() override { self().setFocus(); }
  void widgetSetEnabled(bool flag) override { self().setEnabled(flag); }
  bool widgetEnabled() const override { return self().effectiveEnabled(); }
  void widgetSetPassToParent(bool flag) override { self().passToParent = flag; }
  RyImage* widgetImage() const override { return self().picture; }
  RyString widgetCaption() const override { return self().caption; }
  RyStringStyle* widgetStyle() const override { return self().captionStyle; }

  // An item fades with the wave, from clear at its trough to opaque at its
  // crest.
  void widgetBlink(double wave) override { widgetSetAlpha(int((wave + 1.0) * 0.5 * 255)); }
  // An item's keys go to the window of the stage that shows it.
  void widgetToKeyWindow(int& x, int& y) const override {
    RyWidgetRect placed = widgetRect(true);
    x += placed.x;
    y += placed.y;
  }
  // An item's own invalidation marks its area in the scene.
  void widgetInvalidateInParent() override {}

 protected:
  Item& self() { return static_cast<Item&>(*this); }
  const Item& self() const { return static_cast<const Item&>(*this); }

 private:
  template <class Wanted>
  Wanted* selfIf() {
    if constexpr (std::is_same_v<Item, Wanted>)
      return &self();
    else
      return nullptr;
  }
};
