/*
 * Shows an integer as digit images by turning it into text for ImageTextLabel. SetValue, AddValue
 * and the count effect all go through Redraw, which appends the suffix while its flag is set.
 * StartCountEffect posts CountTick, which steps the value until it reaches the target.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/game_core.h"
#include "engine/widgets/image_text_label.h"

namespace {

struct CountParams {
  std::int32_t target;
  std::int32_t step;  // above 0
};

std::int32_t CountTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  auto* number = static_cast<ImageNumber*>(object);
  const auto* p = static_cast<const CountParams*>(params);
  const std::int64_t value = number->GetValue();
  // The difference is taken in 64 bits and cannot overflow. From 0 to 10 with step 4 the value
  // goes 4, 8, 10: the last run sets the target instead of passing it.
  if (std::llabs(p->target - value) <= p->step) {
    number->SetValue(p->target);
    return 1;
  }
  number->AddValue(value < p->target ? p->step : -p->step);
  return 0;
}

}  // namespace

void ImageNumber::Create(const char* digitImage, std::uint32_t flags) {
  ImageInfo first;
  GetImageInfo(&first, digitImage, 0);
  if (!first.desc) return;
  // Without IMGTEXT_FULL_WIDTH a one-byte character takes half a cell, so a cell two digits wide
  // gives each digit its full width.
  ImageTextLabel::Create(2 * first.width, first.height, flags);
  for (std::int32_t d = 0; d <= 9; ++d) {
    ImageInfo digit;
    GetImageInfo(&digit, digitImage, d);
    const char text[2] = {static_cast<char>('0' + d), '\0'};
    AddGlyph(text, digit);
  }
}

void ImageNumber::SetValue(std::int32_t value) {
  value_ = value;
  Redraw();
}

void ImageNumber::AddValue(std::int32_t delta) {
  // Unsigned arithmetic makes an overflow wrap round instead of being undefined.
  value_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(value_) + static_cast<std::uint32_t>(delta));
  Redraw();
}

void ImageNumber::SetSuffix(const char* text) {
  suffix_ = text ? text : "";
  flags_ |= IMGTEXT_SHOW_SUFFIX;
}

void ImageNumber::HideSuffix() {
  flags_ &= ~IMGTEXT_SHOW_SUFFIX;
  Redraw();
}

void ImageNumber::Redraw() {
  std::string text = std::to_string(value_);
  if (flags_ & IMGTEXT_SHOW_SUFFIX) text += suffix_;
  SetText(text.c_str());
}

std::uint64_t ImageNumber::StartCountEffect(std::int32_t target, std::int32_t step, std::uint32_t interval,
                                            const EventRecord* completion) {
  // |INT32_MIN| does not fit: the largest step stands in for it.
  std::int64_t size = std::llabs(std::int64_t{step});
  // A step of 0 would never reach the target. The sign is already dropped: CountTick picks the
  // direction from the values.
  if (size == 0) size = 1;
  if (size > INT32_MAX) size = INT32_MAX;
  const CountParams params{target, static_cast<std::int32_t>(size)};
  return PostTask(this, interval == 0 ? GetMinEffectInterval() : interval, &CountTick, &params, sizeof params,
                  completion);
}

void ImageNumber::StopCountEffect() { CancelObjectEffects(GetId()); }
