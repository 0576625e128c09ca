/*
 * Records a game as timed notices in one byte stream and later feeds such a stream back to the
 * host's notice handler. StartRecording writes the header, which the append methods require and
 * then patch in place; StopAndSave completes it and packs the body into a file. LoadReplay goes
 * the other way: it checks the header, inflates the body behind it and lets StartPlayback hand
 * over the table and players. From then on the stream cursor and m_nIndex describe one position
 * and must move together. Stepping, seeking and timed play all go through PlayNext, and going back
 * means replaying from the first record.
 */
#include "frame/replay_bar.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/bounded_text.h"
#include "engine/core/file_utils.h"
#include "engine/core/zlib_oneshot.h"
#include "engine/widgets/button.h"
#include "engine/widgets/slider_bar.h"
#include "platform/ksl_log.h"
#include "port/clock.h"
#include "port/files.h"

namespace {

// The box of a file of another game (or of the other format).
constexpr char kWrongGameText[] = "游戏类型不符，请选择本游戏的Replay";
// Takes the running game's version pair first and the recording's second; LoadReplay passes them
// in that order.
constexpr char kVersionFormat[] = "当前游戏版本:%d,%d，录像版本:%d,%d,可能出现无法预料的观看错误!";
constexpr std::size_t kBoxTextBuffer = 256;
constexpr std::int32_t kRecordHeaderSize = static_cast<std::int32_t>(sizeof(ReplayRecordHeader));

// Records follow data of varying length, so one can start at an unaligned address; copying the
// bytes out avoids reading the struct in place.
ReplayRecordHeader ReadRecordHeader(const std::uint8_t* at) {
  ReplayRecordHeader header;
  std::memcpy(&header, at, sizeof header);
  return header;
}

// Whether a whole record (header and data) starts at the offset.
bool WholeRecordAt(const std::uint8_t* data, std::int32_t size, std::int64_t offset) {
  // The header must lie wholly inside before it is read. The offset is 64 bits wide, so adding the
  // header size cannot wrap.
  if (offset < 0 || offset + kRecordHeaderSize > size) return false;
  ReplayRecordHeader header = ReadRecordHeader(data + offset);
  // Compares the stated length with the bytes left instead of adding it to the offset. If the
  // header took 12 bytes, offset 80 in a stream of 100 would leave 8: a length of 8 passes, 9
  // fails.
  return header.length <= static_cast<std::uint64_t>(size - offset - kRecordHeaderSize);
}

// Inflates as much of a zlib stream as the output holds, stopping at the
// first error: the bytes produced.
std::uint32_t InflatePrefix(const std::uint8_t* input, std::size_t length, std::uint8_t* out, std::uint32_t room) {
  // The zeroed struct also makes zlib use its default allocators.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return 0;
  stream.next_in = const_cast<Bytef*>(input);
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(length, UINT32_MAX));
  stream.next_out = out;
  stream.avail_out = room;
  while (stream.avail_out > 0) {
    int rc = inflate(&stream, Z_NO_FLUSH);
    // The end of the stream leaves the loop here as well as an error does. Input that runs out
    // early gives Z_BUF_ERROR, so a truncated file cannot keep the loop spinning.
    if (rc != Z_OK) break;
  }
  std::uint32_t produced = room - stream.avail_out;
  inflateEnd(&stream);
  return produced;
}

}  // namespace

// ---- header and stream ---------------------------------------------------------------------------

std::int32_t CReplayBar::BoundChairs(std::int32_t count) { return std::clamp(count, 0, MAX_PLAYER_SLOTS); }

// A recording in progress has a header in the stream too, so the size alone does not tell a loaded
// replay from it.
bool CReplayBar::IsLoaded() const { return !m_bRecording && m_stream.Size() >= HeaderSize(); }

// Unpacks afresh at each call and returns a copy; a change reaches the stream only through
// UpdateHeader.
ReplayHeaderInfo CReplayBar::GetHeader() const {
  if (m_stream.Size() < HeaderSize()) return ReplayHeaderInfo{};
  return UnpackHeader(m_stream.Data());
}

void CReplayBar::UpdateHeader(const ReplayHeaderInfo& info) {
  if (m_stream.Size() >= HeaderSize()) PackHeader(info, m_stream.Data());
}

int CReplayBar::AppendBody(const void* bytes, std::int32_t length) {
  if (length < 0) return 0;
  const std::int64_t body = static_cast<std::int64_t>(m_stream.Size()) - HeaderSize() + length;
  // A body of exactly the cap is still accepted. With the default cap of 67108864 and a body of
  // 67108860 bytes, 4 more fit and 5 are dropped.
  if (body > maxBodySize_) {
    // The flag only limits the logging, until StartRecording clears it; the size test decides each
    // append anew.
    if (!capLogged_) KslLog("replay recording full at %d bytes: later notices are not kept", maxBodySize_);
    capLogged_ = true;
    return 0;
  }
  const std::int32_t before = m_stream.Size();
  return m_stream.Append(bytes, length) == before + length ? 1 : 0;
}

// The result points into the stream's own bytes, so it must not be held across a Clear or an
// Append.
const std::uint8_t* CReplayBar::GetTableBlock() const {
  if (m_stream.Size() < HeaderSize() + TableBlockSize()) return nullptr;
  return m_stream.Data() + HeaderSize();
}

const std::uint8_t* CReplayBar::GetPlayerRecord(int chair) const {
  const std::uint8_t* block = GetTableBlock();
  if (!block || chair < 0 || chair >= BoundChairs(ChairCountOf(block))) return nullptr;
  // Player records stand back to back behind the table block. With a header of 100, a table block
  // of 40 and records of 20 bytes, chair 2 starts at 180 and needs a stream of at least 200.
  const std::int64_t at = static_cast<std::int64_t>(HeaderSize()) + TableBlockSize() +
                          static_cast<std::int64_t>(chair) * PlayerRecordSize();
  if (at + PlayerRecordSize() > m_stream.Size()) return nullptr;
  return m_stream.Data() + at;
}

std::int32_t CReplayBar::GetFirstRecordOffset() const {
  std::int32_t chairs = 0;
  // Without a whole table block the chair count stays 0 and the offset lies past the end of the
  // stream, where WholeRecordAt finds nothing.
  if (const std::uint8_t* block = GetTableBlock()) chairs = BoundChairs(ChairCountOf(block));
  return HeaderSize() + TableBlockSize() + chairs * PlayerRecordSize();
}

const std::uint8_t* CReplayBar::GetMarkedBlock() const {
  if (m_stream.Size() < HeaderSize()) return nullptr;
  const std::int32_t offset = GetHeader().markedOffset;
  // A new recording's offset of -1 fails the first test, which also rejects an offset pointing
  // into the header.
  if (offset < HeaderSize() || !WholeRecordAt(m_stream.Data(), m_stream.Size(), offset)) return nullptr;
  return m_stream.Data() + offset;
}

// ---- recording -----------------------------------------------------------------------------------

void CReplayBar::StartRecording() {
  m_bRecording = true;
  capLogged_ = false;
  // The zero point of each record's elapsed time.
  m_dwStartTick = port::TickCount();
  m_stream.Clear();
  playable_ = 0;
  m_nIndex = 0;
  // The header goes in first because AppendRecord and AppendMarkedBlock do nothing while the
  // stream is shorter than it. Table block and player records must follow before any notice, since
  // GetFirstRecordOffset expects the notices behind them.
  ReplayHeaderInfo info = MakeHeader();
  info.recordCount = 0;
  info.gameLength = 0;
  info.markedOffset = -1;
  ReplayStampNow(info.startDate, info.startTime);
  std::vector<std::uint8_t> header(static_cast<std::size_t>(HeaderSize()));
  PackHeader(info, header.data());
  m_stream.Append(header.data(), HeaderSize());
}

void CReplayBar::AppendRecord(std::uint32_t noticeId, const void* data, std::uint32_t length) {
  if (m_stream.Size() < HeaderSize()) return;
  // Null data is accepted only with length 0, which stores a record of a header alone.
  if (length > static_cast<std::uint32_t>(maxBodySize_) || (length > 0 && !data)) return;
  const std::uint32_t elapsed = port::TicksSince(m_dwStartTick, port::TickCount());
  const ReplayRecordHeader record{elapsed, noticeId, length};
  std::vector<std::uint8_t> bytes(sizeof record + length);
  std::memcpy(bytes.data(), &record, sizeof record);
  if (length > 0) std::memcpy(bytes.data() + sizeof record, data, length);
  // The header is touched only after the append succeeded, so recordCount does not include a
  // dropped record and gameLength stays the time of the last one kept.
  if (!AppendBody(bytes.data(), static_cast<std::int32_t>(bytes.size()))) return;
  ReplayHeaderInfo info = GetHeader();
  info.recordCount += 1;
  info.gameLength = elapsed;
  UpdateHeader(info);
}

// The data must itself begin with a ReplayRecordHeader, because GetMarkedBlock and PlayNext read
// it as a whole record. recordCount is not raised, so a block appended after the last notice is
// reached only through markedOffset. A second call moves the mark to the newer block.
void CReplayBar::AppendMarkedBlock(const void* data, std::uint32_t length) {
  if (m_stream.Size() < HeaderSize()) return;
  if (length > static_cast<std::uint32_t>(maxBodySize_) || (length > 0 && !data)) return;
  const std::int32_t offset = m_stream.Size();
  if (!AppendBody(data, static_cast<std::int32_t>(length))) return;
  ReplayHeaderInfo info = GetHeader();
  info.markedOffset = offset;
  UpdateHeader(info);
}

std::string CReplayBar::StopAndSave(int write) {
  m_bRecording = false;
  std::string name = BuildReplayFileName();
  if (m_stream.Size() < HeaderSize()) return name;
  ReplayHeaderInfo info = GetHeader();
  ReplayStampNow(info.endDate, info.endTime);
  // This is the uncompressed size; LoadReplay uses it as the room for inflating.
  info.bodySize = m_stream.Size() - HeaderSize();
  UpdateHeader(info);
  if (write) WriteReplayFile(name);
  m_stream.Clear();
  playable_ = 0;
  m_nIndex = 0;
  // Runs after the stream is emptied, so an override gets the path but can no longer read the
  // recording, and it runs even when write is 0.
  AfterSave(name);
  return name;
}

int CReplayBar::WriteReplayFile(const std::string& path) {
  const std::uint8_t* body = m_stream.Data() + HeaderSize();
  std::uint32_t packedLength = 0;
  auto packed = ZlibCompressGrow(packedLength, body, static_cast<std::uint32_t>(m_stream.Size() - HeaderSize()));
  if (!packed) {
    KslLog("replay %s not saved: the body does not compress", path.c_str());
    return 0;
  }
  // The header is stored as it is and only the body is compressed, which lets LoadReplay judge a
  // file before inflating anything.
  std::string file(reinterpret_cast<const char*>(m_stream.Data()), static_cast<std::size_t>(HeaderSize()));
  file.append(reinterpret_cast<const char*>(packed.get()), packedLength);
  if (!port::WriteWholeFile(path, file)) {
    KslLog("replay %s not saved: the file cannot be written", path.c_str());
    return 0;
  }
  return 1;
}

// ---- loading -------------------------------------------------------------------------------------

void CReplayBar::RefuseFile(const char* why) {
  KslLog("replay file refused: %s", why);
  // With the stream empty, IsLoaded turns false and the next UpdateButtons switches the playback
  // buttons off.
  m_stream.Clear();
  playable_ = 0;
  m_nIndex = 0;
}

int CReplayBar::LoadReplay(const void* bytes, std::size_t length) {
  m_bRecording = false;
  m_stream.Clear();
  playable_ = 0;
  m_nIndex = 0;
  m_dwPlayedTime = 0;
  const auto* file = static_cast<const std::uint8_t*>(bytes);
  if (!file || length < static_cast<std::size_t>(HeaderSize())) {
    RefuseFile("shorter than its header");
    return 0;
  }
  // Only the header enters the stream at first, so GetHeader can unpack it; the body follows once
  // the checks below have passed.
  m_stream.Append(file, HeaderSize());
  const ReplayHeaderInfo info = GetHeader();
  if (info.gameName != host_.GetGameName()) {
    host_.ShowSystemBox(kWrongGameText, kBoxCountdown);
    m_stream.Clear();
    return 0;
  }
  const std::int32_t major = host_.GetMajorVersion();
  const std::int32_t minor = host_.GetMinorVersion();
  // A version difference only warns and loading goes on: game 2,1 with a recording from 2,0 shows
  // the box and still plays.
  if (info.majorVersion != major || info.minorVersion != minor) {
    std::string text = FormatBounded(kBoxTextBuffer, kVersionFormat, major, minor, info.majorVersion, info.minorVersion);
    host_.ShowSystemBox(text.c_str(), kBoxCountdown);
  }
  if (info.chairNo < 0 || info.chairNo >= MAX_PLAYER_SLOTS) {
    RefuseFile("the recording player's chair is outside the table");
    return 0;
  }
  // Must come before the cast to unsigned below, where a negative size would turn into a huge one.
  if (info.bodySize < 0 || info.bodySize > maxBodySize_) {
    RefuseFile("the stated body size is beyond the limit");
    return 0;
  }
  // The host takes on the recorded user and chair before StartPlayback gives it the table and
  // players.
  host_.SetUserID(info.userId);
  host_.SetChairNO(info.chairNo);
  InflateBody(file + HeaderSize(), length - static_cast<std::size_t>(HeaderSize()),
              static_cast<std::uint32_t>(info.bodySize));
  // InflateBody may have added fewer bytes than stated, so the table block has to be looked for
  // again.
  const std::uint8_t* block = GetTableBlock();
  if (!block) {
    RefuseFile("no table block");
    return 0;
  }
  const std::int32_t chairs = ChairCountOf(block);
  if (chairs < 0 || chairs > MAX_PLAYER_SLOTS) {
    RefuseFile("more chairs than the table has");
    return 0;
  }
  StartPlayback();
  return 1;
}

void CReplayBar::InflateBody(const std::uint8_t* body, std::size_t length, std::uint32_t bodySize) {
  const auto input = static_cast<std::uint32_t>(std::min<std::size_t>(length, UINT32_MAX));
  // Goes in as the expected size and comes back as the number of bytes produced, which may be
  // smaller after the fallback below.
  std::uint32_t produced = bodySize;
  auto out = ZlibUncompress(produced, body, input);
  if (!out) {
    // A damaged body: what inflated before the damage still plays.
    out.reset(new std::uint8_t[bodySize > 0 ? bodySize : 1]());
    produced = InflatePrefix(body, length, out.get(), bodySize);
    if (produced < bodySize) KslLog("replay body damaged: %u of %u bytes inflated", produced, bodySize);
  }
  // Only the bytes really produced are appended, so later checks against the stream size stay true
  // for a damaged body.
  m_stream.Append(out.get(), static_cast<std::int32_t>(produced));
}

int CReplayBar::OpenReplayFile(const std::string& path) {
  std::string name = path;
  std::optional<std::string> bytes = ReadWholeFile(name);
  // A file that cannot be read leaves the current replay as it is, unlike one that LoadReplay
  // refuses.
  if (!bytes) return 0;
  if (!LoadReplay(bytes->data(), bytes->size())) {
    UpdateButtons();  // a refused file leaves nothing loaded
    return 0;
  }
  host_.SetReplayMode(1);
  // LoadReplay has already run StartPlayback; this runs it again with replay mode set and also
  // plays the first record.
  ResetPlayback();
  if (SliderBar* slider = GetSlider()) slider->SetInteractive(1);
  return 1;
}

// ---- playback ------------------------------------------------------------------------------------

void CReplayBar::StartPlayback() {
  const std::uint8_t* block = GetTableBlock();
  if (!block) return;
  // The table goes first, then each player whose record is whole, and AnnounceLoaded only when
  // both are in place.
  ApplyTableBlock(block);
  const std::int32_t chairs = BoundChairs(ChairCountOf(block));
  for (int chair = 0; chair < chairs; ++chair)
    if (const std::uint8_t* record = GetPlayerRecord(chair)) ApplyPlayerRecord(chair, record);
  AnnounceLoaded();
  m_stream.Seek(GetFirstRecordOffset());
  playable_ = CountPlayableRecords();
  m_nIndex = 0;
  m_dwPlayedTime = 0;
}

std::int32_t CReplayBar::CountPlayableRecords() const {
  const std::int32_t stated = std::max(GetHeader().recordCount, 0);
  std::int64_t offset = GetFirstRecordOffset();
  std::int32_t count = 0;
  // Walks from header to header without touching the cursor. If the header states 5 records and
  // the fourth is cut off, the count is 3.
  while (count < stated && WholeRecordAt(m_stream.Data(), m_stream.Size(), offset)) {
    offset += kRecordHeaderSize + ReadRecordHeader(m_stream.Data() + offset).length;
    ++count;
  }
  return count;
}

std::int64_t CReplayBar::NextRecordTime() {
  // Stopping at playable_ keeps bytes behind the counted records, such as a marked block, from
  // being played as notices.
  if (m_stream.Size() < HeaderSize() || m_nIndex >= playable_) return kNoRecord;
  const std::int64_t at = m_stream.Cursor() - m_stream.Data();
  if (!WholeRecordAt(m_stream.Data(), m_stream.Size(), at)) return kNoRecord;
  return ReadRecordHeader(m_stream.Data() + at).elapsed;
}

std::int64_t CReplayBar::PlayNext() {
  if (NextRecordTime() == kNoRecord) return kNoRecord;
  const std::uint8_t* at = m_stream.Cursor();
  const ReplayRecordHeader record = ReadRecordHeader(at);
  // The handler gets a copy: what it does cannot move the bytes it reads.
  std::vector<std::uint8_t> data(at + kRecordHeaderSize, at + kRecordHeaderSize + record.length);
  // Cursor, index and played time move on before the dispatch, so a handler that asks for the
  // position sees this record as played.
  m_stream.Advance(kRecordHeaderSize + static_cast<std::int32_t>(record.length));
  m_nIndex += 1;
  m_dwPlayedTime = record.elapsed;
  DispatchRecord(record.noticeId, data.data(), record.length);
  // The marked block is an extra dispatch right behind this notice; it changes neither cursor,
  // index nor played time.
  if (record.noticeId == REPLAY_MARKED_AFTER_NOTICE) {
    if (const std::uint8_t* marked = GetMarkedBlock()) {
      const ReplayRecordHeader block = ReadRecordHeader(marked);
      std::vector<std::uint8_t> extra(marked + kRecordHeaderSize, marked + kRecordHeaderSize + block.length);
      DispatchRecord(block.noticeId, extra.data(), block.length);
    }
  }
  const std::uint32_t length = GetHeader().gameLength;
  // A length of 0 would divide by zero. Otherwise the slider gets a fraction: a record at 30000 of
  // 120000 sets 0.25.
  if (length != 0)
    if (SliderBar* slider = GetSlider())
      slider->SetPosition(static_cast<double>(record.elapsed) / static_cast<double>(length));
  return NextRecordTime();
}

void CReplayBar::DispatchRecord(std::uint32_t noticeId, const void* data, std::uint32_t length) {
  if (ReplayNoticeHandler* handler = host_.GetNotifyHandler())
    handler->Dispatch(static_cast<std::int32_t>(noticeId), data, length);
}

void CReplayBar::SeekRecord(std::int32_t n) {
  if (m_stream.Size() < HeaderSize()) return;
  // Notices cannot be undone, so going back rewinds and replays. Here n is the number of records
  // played afterwards: from 5 to 3 means rewinding and playing three.
  if (n < m_nIndex) {
    m_stream.Seek(GetFirstRecordOffset());
    m_nIndex = 0;
    m_dwPlayedTime = 0;
  }
  while (m_nIndex < n)
    if (PlayNext() == kNoRecord) break;
}

void CReplayBar::SeekTime(std::uint32_t ms) {
  if (m_stream.Size() < HeaderSize()) return;
  const std::int64_t next = NextRecordTime();
  // Rewinds unless the target lies beyond the next record; at the end of the replay it always
  // starts over.
  if (next == kNoRecord || ms <= next) {
    m_stream.Seek(GetFirstRecordOffset());
    m_nIndex = 0;
    m_dwPlayedTime = 0;
  }
  SetSoundMuted(1);
  // Plays records strictly earlier than the target. With records at 0, 500 and 1200, seeking to
  // 500 plays the first and leaves the one at 500 next.
  for (std::int64_t t = NextRecordTime(); t != kNoRecord && t < ms; t = NextRecordTime()) PlayNext();
  SetSoundMuted(0);
}

void CReplayBar::StepBack() {
  if (m_nIndex <= 0) return;
  // Muted because the step replays everything up to the record before, all at once.
  SetSoundMuted(1);
  SeekRecord(m_nIndex - 1);
  SetSoundMuted(0);
}

void CReplayBar::TogglePlay() {
  m_bPlaying = !m_bPlaying;
  if (!m_bPlaying) {
    CancelEffect(m_qwTickTask);
    m_qwTickTask = 0;
    SetPlayImage("Rep_btnPlay");
    return;
  }
  // The first wait is measured from the record played last, not from the clock left by an earlier
  // run.
  m_dwClock = GetPlayedTime();
  SetPlayImage("Rep_btnStop");
  OnPlayTick();
}

void CReplayBar::OnPlayTick() {
  // Records of one time play together; one earlier than the clock (after
  // a seek) plays at once and lowers the clock.
  for (;;) {
    const std::int64_t t = PlayNext();
    if (t == kNoRecord) return;
    const auto next = static_cast<std::uint32_t>(t);
    if (next < m_dwClock) {
      m_dwClock = next;
      continue;
    }
    if (next == m_dwClock) continue;
    CancelEffect(m_qwTickTask);
    // The wait is cut but the clock takes the full time. With the clock at 3000, the next record
    // at 15000 and a longest wait of 10000, the tick comes after 10000 and the clock reads 15000.
    const std::uint32_t wait = std::min(next - m_dwClock, m_dwMaxWait);
    const EventRecord tick = MakeEvent(GetId(), REPLAY_EV_PLAY_TICK, 0, 0);
    m_qwTickTask = StartWaitEffect(wait, &tick);
    m_dwClock = next;
    return;
  }
}

void CReplayBar::ResetPlayback() {
  // The pending tick has to go before the rewind, or it would play a record on its own.
  CancelEffect(m_qwTickTask);
  m_qwTickTask = 0;
  m_bPlaying = false;
  SetPlayImage("Rep_btnPlay");
  StartPlayback();
  // Plays the first record at once. If none follows, -1 becomes the largest clock value;
  // TogglePlay sets the clock anew before timed play.
  m_dwClock = static_cast<std::uint32_t>(PlayNext());
  UpdateButtons();
}

void CReplayBar::StepForward() {
  // Stops timed play first, so no tick moves the position alongside the manual step.
  if (m_bPlaying) TogglePlay();
  PlayNext();
  UpdateButtons();
}

void CReplayBar::StepBackward() {
  if (m_bPlaying) TogglePlay();
  StepBack();
  UpdateButtons();
}

void CReplayBar::UpdateButtons() {
  Button* play = GetPlayButton();
  Button* reset = GetResetButton();
  Button* back = GetStepBackButton();
  Button* next = GetStepForwardButton();
  const bool loaded = m_stream.Size() >= HeaderSize();
  // The lock counts only when the recorder's format honours it.
  const bool backOn = loaded && m_nIndex > 0 && !(HonoursStepBackLock() && m_bStepBackLocked);
  const bool nextOn = loaded && m_nIndex < playable_;
  if (play) play->EnableInput(loaded ? 1 : 0);
  if (reset) reset->EnableInput(loaded ? 1 : 0);
  if (back) back->EnableInput(backOn ? 1 : 0);
  if (next) next->EnableInput(nextOn ? 1 : 0);
}

void CReplayBar::EnableStepBack(int enable) {
  // Remembered because UpdateButtons works out the button's state again after each step.
  m_bStepBackLocked = enable == 0;
  if (Button* back = GetStepBackButton()) {
    back->EnableInput(enable ? 1 : 0);
    back->NotifyChanged();
  }
}
