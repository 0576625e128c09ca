/*
 * Turns the panel's inputs into bar heights, and heights into centres and sizes. Images, row
 * counts and settings fix the other bars and the chat box gets what is left, so a derived panel
 * that changes a height must do so before the places are computed.
 */
#include "panels/sub_system_layout.h"

#include <algorithm>

SubSystemHeights ComputeSubSystemHeights(const SubSystemLayoutInput& in) {
  SubSystemHeights h;
  const std::int32_t height = in.area.bottom - in.area.top;
  h.operate = in.hasOperateBar ? in.operateImage : 0;
  h.advert = std::max<std::int32_t>(4, in.chairs) * in.advertRow + in.advertTop + in.advertBottom + in.extra + 1;
  h.matchList = in.matchListImage;
  h.userRow = in.userRowImage;
  const std::int32_t rows = in.randomTableSeated ? 2 : in.chairs + 1;
  h.userList = in.userListImage + rows * h.userRow + in.extra;
  h.input = in.inputImage;
  // Match mode leaves the advert and user list heights out of the sum, though both are still
  // computed. A short panel can make the result negative.
  h.chat = in.match ? height - h.operate - h.matchList - h.input
                    : height - h.advert - h.operate - h.userList - h.input - 1;
  return h;
}

SubSystemPlaces ComputeSubSystemPlaces(const WidgetArea& a, const SubSystemHeights& h,
                                       double currentMatchListHeight, std::int32_t inputExtraWidth) {
  const std::int32_t w = a.right - a.left;
  const std::int32_t height = a.bottom - a.top;
  const double cx = a.left + w / 2;
  SubSystemPlaces p;
  p.operate = {cx, CentreYBelow(a.top, h.operate), w, h.operate};
  p.advert = {cx, CentreYBelow(a.top, h.advert), w - 2, h.advert};
  p.matchList = {cx, CentreYBelow(a.top, currentMatchListHeight) + h.operate, w, h.matchList};
  p.score = {cx, CentreYBelow(a.top + h.advert, h.score), w - 2, h.score};
  p.userList = {cx, CentreYBelow(a.top, h.userList) + h.score + h.advert + h.operate, w - 2, h.userList};
  const std::int32_t hs = h.advert + h.score + h.userList + 2;
  p.background = {cx, static_cast<double>(a.top + h.operate + hs / 2), w, hs};
  // Measured up from the bottom: height 600, input 100 and chat 300 give centre 350, so the chat
  // ends at 500, where the input bar starts.
  p.chat = {static_cast<double>(a.left + (w + 1) / 2), static_cast<double>(a.top + height - h.input - h.chat / 2), w,
            h.chat, h.chat >= 1};
  p.input = {cx, static_cast<double>(a.bottom - h.input / 2), w + inputExtraWidth, h.input};
  return p;
}
