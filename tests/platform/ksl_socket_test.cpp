/*
 * Tests CKslSocket over loopback against RawPeer, a far end that reads and writes single frames by
 * hand. A request is cut into numbered frames with a CRC, which the peer reads back and unpacks;
 * answers come back to the waiting call by request id, while messages the peer sends unasked reach
 * owner_ as notifies. The fixture holds the listener, the client and the current peer, and Connect
 * renews the connection, so one test can run several cases. The rest is about endings: Close,
 * broken frames, a silent or departed peer, and input left unfinished, with checks on who is told
 * and how soon.
 */
#include "platform/ksl_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "wire_test_support.h"

namespace {

using wire_test::Bytes;
using wire_test::FreeLeftNotifies;
using wire_test::Notify;
using wire_test::OwnedMessage;
using wire_test::TakeNotify;
using wire_test::U32At;

// Passed with sizeof, so the ending 0 counts: 21 bytes, sent behind a length word of 4, which
// makes the 25 that Connect reads.
const char kGreeting[] = "Rvrbt! Orhschuiypxb.";
constexpr std::uint32_t kWaitMs = 5000;  // an upper bound only; nothing here should take that long

// A frame as the peer read it: header and segment.
struct PeerFrame {
  KslFrameHeader header;
  Bytes segment;
};

// The far end of the connection, driven byte by byte by the test.
class RawPeer {
 public:
  // Takes over the handle and closes it at the end; copying is barred because two owners would
  // close it twice.
  explicit RawPeer(port::SocketHandle s) : s_(s) {}
  ~RawPeer() { port::CloseSocket(s_); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  Bytes Read(std::size_t n) {
    Bytes out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
      if (!(port::PollSocket(s_, true, false, nullptr, 100) & port::kPollReadable)) continue;
      std::uint8_t chunk[8192];
      long got = port::ReceiveSome(s_, chunk, std::min(sizeof chunk, n - out.size()));
      if (got <= 0) break;
      out.insert(out.end(), chunk, chunk + got);
    }
    return out;
  }
  PeerFrame ReadFrame() {
    // The length word does not count itself. A short read gives a frame with a zeroed header,
    // whose kind 0 ends the loop in ReadMessage.
    Bytes length = Read(4);
    if (length.size() < 4) return {};
    Bytes rest = Read(U32At(length, 0));
    PeerFrame f{};
    // Four more bytes lie between the header and the segment and are left out of it.
    if (rest.size() < sizeof(KslFrameHeader) + 4) return f;
    std::memcpy(&f.header, rest.data(), sizeof f.header);
    f.segment.assign(rest.begin() + sizeof(KslFrameHeader) + 4, rest.end());
    // The CRC covers the whole frame with the flag and CRC words zeroed.
    Bytes whole = length;
    wire_test::Append(whole, rest);
    crcOk = CKslFrameReader::CheckFrame(whole.data(), whole.size());
    return f;
  }
  // Reads the frames of one message and unpacks it.
  std::vector<PeerFrame> ReadMessage(KslMessagePtr& message) {
    std::vector<PeerFrame> frames;
    // Rebuilds the layout KslUnpackMessage is given here: a zeroed packet info, then for each
    // segment a four-byte length and its bytes.
    Bytes joined(sizeof(KslPacketInfo), 0);
    do {
      frames.push_back(ReadFrame());
      std::uint32_t n = static_cast<std::uint32_t>(frames.back().segment.size());
      joined.insert(joined.end(), reinterpret_cast<std::uint8_t*>(&n), reinterpret_cast<std::uint8_t*>(&n) + 4);
      wire_test::Append(joined, frames.back().segment);
    } while (frames.back().header.lastSegment == 0 && frames.back().header.kind != 0);
    KslPacketInfoPtr info;
    // The key, the codec and the 4000 are the ones client_ was built with and have to change
    // together with them.
    KslUnpackMessage(joined.data(), joined.size(), info, message, wire_test::kKey, 128, KSL_CODEC_AES, 0, 4000);
    return frames;
  }
  void Send(const Bytes& bytes) { ASSERT_EQ(port::SendSome(s_, bytes.data(), bytes.size()), static_cast<long>(bytes.size())); }
  port::SocketHandle socket() const { return s_; }

  // Tells about the last frame checked, as ReadFrame overwrites it.
  bool crcOk = false;

 private:
  port::SocketHandle s_;
};

class KslSocketTest : public ::testing::Test {
 protected:
  KslSocketTest() {
    listener_ = port::OpenTcpSocket();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one, which LocalPort then
    // reads back.
    EXPECT_TRUE(port::BindSocket(listener_, a));
    EXPECT_TRUE(port::ListenSocket(listener_, 4));
    port_ = port::LocalPort(listener_);
  }
  ~KslSocketTest() override {
    // Close comes first, so that no worker can still post to owner_ when the last line frees the
    // notifies left in it.
    client_.Close();
    peer_.reset();
    port::CloseSocket(listener_);
    FreeLeftNotifies(owner_);
  }

  // Starts the client with the greeting and takes the greeting at the peer.
  void Connect() {
    peer_.reset();
    // Create can return before Accept is called, because the system completes the connection from
    // the listen queue.
    ASSERT_TRUE(client_.Create("127.0.0.1", port_, 2, 0, owner_.handle(), KSL_MODE_FIRST_MESSAGE, kGreeting,
                               sizeof kGreeting, 0));
    Accept();
    Bytes greeting = peer_->Read(25);
    ASSERT_EQ(greeting.size(), 25u);
    EXPECT_EQ(U32At(greeting, 0), 21u);
    EXPECT_EQ(Bytes(greeting.begin() + 4, greeting.end()), Bytes(kGreeting, kGreeting + 21));
  }
  void Accept() {
    port::SocketHandle s = port::AcceptSocket(listener_, kWaitMs);
    ASSERT_NE(s, port::kInvalidSocket);
    peer_ = std::make_unique<RawPeer>(s);
  }

  // Sends a request from a second thread; the future holds its outcome.
  struct Outcome {
    bool ok;
    bool timedOut;
    std::uint32_t code;
    Bytes data;
  };
  std::future<Outcome> RequestAsync(std::uint32_t id, Bytes data, std::uint32_t waitMs) {
    // id and data are copied into the thread. A future from std::async waits in its destructor, so
    // a test that leaves early still waits for the request, and client_ outlives it.
    return std::async(std::launch::async, [this, id, data, waitMs] {
      OwnedMessage request(id, data);
      OwnedMessage response;
      // The third field at 1 asks for a response, which the peer sees as responseWanted; requests
      // that want none put 0 there.
      KslPacketInfo info{client_.GetSocket(), 0, 1, 0, {0, 0}};
      bool timedOut = false;
      bool ok = client_.Request(&info, request.get(), response.get(), &timedOut, waitMs, 0, 0, true);
      return Outcome{ok, timedOut, (*response).header.messageId, response.data()};
    });
  }

  // Messages are cut into segments of 4000 bytes. The client is declared before owner_ and so
  // destroyed after it, which is why the fixture's destructor closes it explicitly.
  CKslSocket client_{wire_test::kKey, 128, KSL_CODEC_AES, 0, true, 4000};
  port::MessageReceiver owner_;
  port::SocketHandle listener_;
  std::uint16_t port_ = 0;
  std::unique_ptr<RawPeer> peer_;
};

// 9000 bytes need three segments of up to 4000. Serials count frames and request ids count
// messages, both across the connection: the first message takes serials 1 to 3 under id 1, and the
// next starts at serial 4 under id 2. The greeting takes no serial.
TEST_F(KslSocketTest, AfterTheGreetingARequestGoesOutAsNumberedCrcFrames) {
  Connect();
  Bytes data = wire_test::Pattern(9000, 4);
  OwnedMessage request(222050, data);
  OwnedMessage response(1, wire_test::ToBytes("stale"));
  KslPacketInfo info{client_.GetSocket(), 0, 0, 0, {0, 0}};
  // Set to true, as response is filled with stale data, to prove that Request resets both even
  // when no response is wanted.
  bool timedOut = true;
  ASSERT_TRUE(client_.Request(&info, request.get(), response.get(), &timedOut, 1000));
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(response.get()->data, nullptr) << "no response wanted: an empty response";

  KslMessagePtr received;
  std::vector<PeerFrame> frames = peer_->ReadMessage(received);
  ASSERT_EQ(frames.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const KslFrameHeader& h = frames[i].header;
    EXPECT_EQ(h.kind, KSL_FRAME_REQUEST);
    EXPECT_EQ(h.serial, i + 1);
    EXPECT_EQ(h.crcFlag, 1u);
    EXPECT_EQ(h.requestId, 1u);
    EXPECT_EQ(h.segmentIndex, i + 1);
    EXPECT_EQ(h.lastSegment, i == 2 ? 1u : 0u);
    EXPECT_EQ(h.responseWanted, 0u);
  }
  EXPECT_TRUE(peer_->crcOk);
  EXPECT_EQ(frames[0].segment.size(), 4000u);
  ASSERT_TRUE(received);
  EXPECT_EQ(received->header.messageId, 222050u);
  EXPECT_EQ(Bytes(received->data, received->data + received->dataLength), data);

  ASSERT_TRUE(client_.Request(&info, request.get(), nullptr, nullptr, 1000));
  frames = peer_->ReadMessage(received);
  EXPECT_EQ(frames[0].header.requestId, 2u);
  EXPECT_EQ(frames[0].header.serial, 4u);
}

// The response is matched by the request id taken from the peer's frame; its message id, 10, has
// no tie to the request's 201001.
TEST_F(KslSocketTest, ARequestWaitsForItsResponse) {
  Connect();
  auto outcome = RequestAsync(201001, wire_test::ToBytes("version 2.2"), kWaitMs);
  KslMessagePtr request;
  std::vector<PeerFrame> frames = peer_->ReadMessage(request);
  ASSERT_EQ(frames[0].header.responseWanted, 1u);
  Bytes answer = wire_test::Pattern(6000, 6);
  OwnedMessage response(10, answer);
  peer_->Send(wire_test::MessageFrames(KSL_FRAME_RESPONSE, frames[0].header.requestId, *response));
  Outcome o = outcome.get();
  EXPECT_TRUE(o.ok);
  EXPECT_FALSE(o.timedOut);
  EXPECT_EQ(o.code, 10u);
  EXPECT_EQ(o.data, answer);
}

TEST_F(KslSocketTest, NoticesReachTheOwnerInOrderWithTheConnectionTag) {
  Connect();
  Bytes stream;
  const std::uint32_t ids[] = {60031, 60032, 60033};
  const Bytes datas[] = {wire_test::ToBytes("abc"), wire_test::Pattern(8500, 2), Bytes()};
  for (int i = 0; i < 3; ++i) {
    OwnedMessage m(ids[i], datas[i]);
    wire_test::Append(stream, wire_test::MessageFrames(KSL_FRAME_REQUEST, i + 1, *m));
  }
  // One write for all three messages, so the client has to find the frame ends itself, whatever
  // its reads return. The last notice has no data and must still be delivered.
  peer_->Send(stream);
  for (int i = 0; i < 3; ++i) {
    Notify n;
    ASSERT_TRUE(TakeNotify(owner_, n));
    EXPECT_EQ(n.messageId, ids[i]);
    EXPECT_EQ(n.data, datas[i]);
    EXPECT_EQ(n.info.tag, client_.GetTag());
    EXPECT_EQ(n.info.socket, client_.GetSocket());
    EXPECT_EQ(n.info.requestId, static_cast<std::uint32_t>(i + 1));
  }
}

// The late answer comes twice: once around the start of the second request, where either may be
// first, and once while that request waits. Both must be dropped without a connection error,
// unlike a response on a connection that has sent no request, which is an error.
TEST_F(KslSocketTest, ALateResponseNeverAnswersTheNextRequest) {
  Connect();
  auto first = RequestAsync(1, Bytes(), 100);
  KslMessagePtr request;
  std::uint32_t firstId = peer_->ReadMessage(request)[0].header.requestId;
  Outcome o = first.get();
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.timedOut);

  OwnedMessage late(10, wire_test::ToBytes("late"));
  peer_->Send(wire_test::MessageFrames(KSL_FRAME_RESPONSE, firstId, *late));
  auto second = RequestAsync(2, Bytes(), kWaitMs);
  std::uint32_t secondId = peer_->ReadMessage(request)[0].header.requestId;
  EXPECT_EQ(secondId, firstId + 1);
  peer_->Send(wire_test::MessageFrames(KSL_FRAME_RESPONSE, firstId, *late));  // dropped: below the pending id
  OwnedMessage own(10, wire_test::ToBytes("own"));
  peer_->Send(wire_test::MessageFrames(KSL_FRAME_RESPONSE, secondId, *own));
  o = second.get();
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.data, wire_test::ToBytes("own"));
  Notify n;
  EXPECT_FALSE(TakeNotify(owner_, n, 50)) << "no connection error";
}

TEST_F(KslSocketTest, CloseEndsAWaitingRequestAtOnce) {
  Connect();
  auto start = std::chrono::steady_clock::now();
  auto outcome = RequestAsync(1, Bytes(), 30000);
  KslMessagePtr request;
  // Waits until the peer has the whole request, so that Close does not come ahead of it.
  peer_->ReadMessage(request);
  client_.Close();
  Outcome o = outcome.get();
  EXPECT_FALSE(o.ok);
  // A request ended by Close counts as timed out, whereas one ended by a protocol error does not.
  EXPECT_TRUE(o.timedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  EXPECT_EQ(client_.GetTag(), 0u);
  EXPECT_EQ(client_.GetSocket(), port::kInvalidSocket);
  EXPECT_FALSE(client_.IsConnected());
  OwnedMessage again(1, Bytes());
  KslPacketInfo info{-1, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(client_.Request(&info, again.get(), nullptr, nullptr, 100));
}

TEST_F(KslSocketTest, NoticesForAGoneOwnerAreFreedAndCloseStopsABusyWorker) {
  // Blocks whose post fails are freed by the socket (the leak checker of
  // the sanitizer build watches this).
  port::MessageReceiver gone;
  gone.Close();
  ASSERT_TRUE(client_.Create("127.0.0.1", port_, 2, 0, gone.handle(), KSL_MODE_FIRST_MESSAGE, nullptr, 0, 0));
  Accept();
  Bytes stream;
  for (std::uint32_t i = 1; i <= 50; ++i) {
    OwnedMessage m(60031, wire_test::Pattern(300, i));
    wire_test::Append(stream, wire_test::MessageFrames(KSL_FRAME_REQUEST, i, *m));
  }
  peer_->Send(stream);
  // Up to 500 rounds of 10 ms for the worker to take in the whole stream; an earlier Close could
  // leave part of the notices untried.
  for (int i = 0; i < 500 && client_.BytesReceived() < stream.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(client_.BytesReceived(), stream.size());
  client_.Close();

  // Close while the peer keeps sending: the worker is woken and joined
  // before anything it uses goes away.
  Connect();
  std::atomic<bool> stop{false};
  // The poll waits at most 10 ms for room to write, so stop is seen soon even when the buffers are
  // full. A send error, as can follow the client's Close, ends the loop too.
  std::thread flood([&] {
    while (!stop && port::SendSome(peer_->socket(), stream.data(), stream.size()) != port::kSocketError)
      port::PollSocket(peer_->socket(), false, true, nullptr, 10);
  });
  Notify n;
  // A first notice proves that the worker is busy before Close is called.
  ASSERT_TRUE(TakeNotify(owner_, n));
  client_.Close();
  stop = true;
  flood.join();
  EXPECT_FALSE(client_.IsConnected());
}

// Every case gets a new connection, since the event ends the one it came on. Four cases break a
// protocol rule and give the error event; in the fifth the peer just closes, which has an event of
// its own.
TEST_F(KslSocketTest, ProtocolErrorsAndThePeersCloseBecomeConnectionEvents) {
  OwnedMessage m(60031, wire_test::ToBytes("x"));
  Bytes flipped = wire_test::MessageFrames(KSL_FRAME_REQUEST, 1, *m);
  flipped.back() ^= 1;
  // Set before the connections below are started: 3 * 4000 = 12000 bytes go past 8192, although no
  // single frame does.
  client_.SetMessageLimit(8192);
  Bytes tooLong;  // three segments of 4000 bytes join to more than 8192
  for (std::uint32_t k = 1; k <= 3; ++k)
    wire_test::Append(tooLong, wire_test::Frame(wire_test::FrameSpec{KSL_FRAME_REQUEST, 1, k, false, false, true, k},
                                                wire_test::Pattern(4000, k)));
  struct Case {
    const char* what;
    Bytes bytes;
    bool closePeer;
    std::uint32_t event;
  };
  const Case cases[] = {
      {"a flipped bit under the CRC", flipped, false, KSL_EVENT_ERROR},
      {"a response while no request waits", wire_test::MessageFrames(KSL_FRAME_RESPONSE, 1, *m), false,
       KSL_EVENT_ERROR},
      {"a frame length below the header", Bytes{30, 0, 0, 0, 0}, false, KSL_EVENT_ERROR},
      {"a notice past the message limit", tooLong, false, KSL_EVENT_ERROR},
      {"the peer closes", Bytes(), true, KSL_EVENT_CLOSED},
  };
  std::uint32_t previousTag = 0;
  for (const Case& c : cases) {
    Connect();
    EXPECT_NE(client_.GetTag(), previousTag) << "every start takes a new tag";
    previousTag = client_.GetTag();
    if (!c.bytes.empty()) peer_->Send(c.bytes);
    if (c.closePeer) peer_.reset();
    Notify n;
    ASSERT_TRUE(TakeNotify(owner_, n)) << c.what;
    EXPECT_EQ(n.messageId, c.event) << c.what;
    EXPECT_TRUE(n.data.empty());
    // The event concerns the connection and not a request, so it has id 0 and no data but does
    // carry the connection's tag, which GetTag still returns until Close.
    EXPECT_EQ(n.info.requestId, 0u);
    EXPECT_EQ(n.info.tag, client_.GetTag());
    EXPECT_FALSE(TakeNotify(owner_, n, 50)) << c.what << ": reported once";
    client_.Close();
  }
}

// A protocol error while a request waits: the request ends at once, not
// timed out but with the connection ended, and so does every later one.
TEST_F(KslSocketTest, AProtocolErrorEndsAWaitingRequestAtOnce) {
  Connect();
  const auto start = std::chrono::steady_clock::now();
  auto outcome = RequestAsync(4, wire_test::ToBytes("ask"), 30000);
  KslMessagePtr request;
  peer_->ReadMessage(request);
  peer_->Send(Bytes{30, 0, 0, 0, 0});  // a frame length below the header
  const Outcome o = outcome.get();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(o.ok);
  EXPECT_FALSE(o.timedOut);
  EXPECT_TRUE(client_.HasEnded());
  EXPECT_FALSE(client_.IsConnected());
  Notify n;
  ASSERT_TRUE(TakeNotify(owner_, n));
  EXPECT_EQ(n.messageId, KSL_EVENT_ERROR);
  const Outcome later = RequestAsync(5, {}, 30000).get();
  EXPECT_FALSE(later.ok);
  EXPECT_FALSE(later.timedOut);
}

// What the peer sends against the frame limit: input left incomplete past
// it ends the connection (a frame in part, or a notice of two frames whose
// second never comes); complete frames that keep coming slowly, each well
// within the limit, do not.
TEST_F(KslSocketTest, InputLeftIncompleteEndsTheConnection) {
  OwnedMessage m(60031, wire_test::ToBytes("slow"));
  const Bytes whole = wire_test::MessageFrames(KSL_FRAME_REQUEST, 1, *m);
  const Bytes firstOfTwo =
      wire_test::Frame(wire_test::FrameSpec{KSL_FRAME_REQUEST, 9, 1, false, false, true, 1}, wire_test::Pattern(100, 1));
  struct Case {
    const char* what;
    std::vector<Bytes> pieces;  // sent 100 ms apart
    bool ends;
  };
  // Six whole frames 100 ms apart last about 600 ms, twice the limit, so the time has to be
  // measured on unfinished input and not from the start of the connection.
  const Case cases[] = {
      {"half a frame", {Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))}, true},
      {"the first frame of two", {firstOfTwo}, true},
      {"whole frames, slowly", {whole, whole, whole, whole, whole, whole}, false},
  };
  // 300 ms is the limit under test; the other two values stay at 0.
  client_.SetLiveness(KslLiveness{300, 0, 0});
  for (const Case& c : cases) {
    Connect();
    for (const Bytes& piece : c.pieces) {
      peer_->Send(piece);
      port::PollSocket(port::kInvalidSocket, false, false, nullptr, 100);
    }
    // Past the limit once more: an end comes now or not at all.
    Notify n;
    bool ended = false;
    const auto start = std::chrono::steady_clock::now();
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(c.ends ? kWaitMs : 600)) {
      // Whole frames arrive as ordinary notices, which are passed over; only the error event
      // counts as an end.
      if (TakeNotify(owner_, n, 50)) ended = n.messageId == KSL_EVENT_ERROR;
    }
    EXPECT_EQ(ended, c.ends) << c.what;
    EXPECT_EQ(client_.HasEnded(), c.ends) << c.what;
    client_.Close();
    // Empties the queue after Close, so that notices of this case are not taken for the next
    // one's.
    while (TakeNotify(owner_, n, 0)) {
    }
  }
}

TEST_F(KslSocketTest, HandshakeModeWaitsForThePeersFirstDataAndDiscardsIt) {
  // Create blocks until the peer has sent something, so it runs in a second thread while this one
  // plays the peer.
  auto started = std::async(std::launch::async, [this] {
    return client_.Create("127.0.0.1", port_, 2, 0, owner_.handle(), KSL_MODE_HANDSHAKE, nullptr, 0, kWaitMs);
  });
  Accept();
  peer_->Send(wire_test::ToBytes("opening bytes"));
  // Must come before the notice is sent: arriving together with the opening bytes, the notice
  // could be discarded with them.
  ASSERT_TRUE(started.get());
  OwnedMessage m(60040, wire_test::ToBytes("first notice"));
  peer_->Send(wire_test::MessageFrames(KSL_FRAME_REQUEST, 1, *m));
  Notify n;
  ASSERT_TRUE(TakeNotify(owner_, n));
  EXPECT_EQ(n.messageId, 60040u);
  client_.Close();

  // Nobody calls Accept, yet the connection still comes about from the listen queue; what runs out
  // is the 50 ms wait for data.
  EXPECT_FALSE(client_.Create("127.0.0.1", port_, 2, 0, owner_.handle(), KSL_MODE_HANDSHAKE, nullptr, 0, 50))
      << "the peer stays silent";
}

TEST_F(KslSocketTest, ConnectingWhereNobodyListensFails) {
  port::CloseSocket(listener_);
  // Keeps the destructor from closing the old handle value a second time.
  listener_ = port::kInvalidSocket;
  EXPECT_FALSE(client_.Create("127.0.0.1", port_, 1, 0, owner_.handle(), KSL_MODE_FIRST_MESSAGE, kGreeting,
                              sizeof kGreeting, 0));
  EXPECT_EQ(client_.GetSocket(), port::kInvalidSocket);
}

// The serving end: takes the raw greeting before the frames.
class ServingSocket : public CKslSocket {
 public:
  ServingSocket() : CKslSocket(wire_test::kKey, 128, KSL_CODEC_AES, 0, true, 4000) {}
  // Close has to run here and not in the base: OnRawData can be called while the connection runs,
  // and both it and greeting are gone once this destructor has ended.
  ~ServingSocket() override { Close(); }
  Bytes greeting;

 protected:
  std::size_t OnRawData(KslConnection&, const std::uint8_t* bytes, std::size_t n) override {
    std::size_t taken = 0;
    // Takes bytes until the length word and its text are complete, 4 + 21 = 25, and leaves the
    // rest for the frames. Progress is kept in greeting, so the input may be split at any byte;
    // the test for 4 comes first because U32At needs the whole word.
    while (taken < n && (greeting.size() < 4 || greeting.size() < 4 + U32At(greeting, 0)))
      greeting.push_back(bytes[taken++]);
    return taken;
  }
};

TEST_F(KslSocketTest, TheServingEndAnswersWithTheSameClass) {
  ASSERT_TRUE(client_.Create("127.0.0.1", port_, 2, 0, owner_.handle(), KSL_MODE_FIRST_MESSAGE, kGreeting,
                             sizeof kGreeting, 0));
  port::MessageReceiver serverOwner;
  ServingSocket server;
  port::SocketHandle accepted = port::AcceptSocket(listener_, kWaitMs);
  ASSERT_TRUE(server.Attach(accepted, 0, serverOwner.handle(), KSL_MODE_FIRST_MESSAGE, nullptr, 0, 0, "client", 0, 0));

  auto outcome = RequestAsync(200110, wire_test::Pattern(5000, 1), kWaitMs);
  Notify request;
  ASSERT_TRUE(TakeNotify(serverOwner, request));
  EXPECT_EQ(request.messageId, 200110u);
  EXPECT_EQ(request.info.responseWanted, 1u);
  EXPECT_EQ(request.data, wire_test::Pattern(5000, 1));
  OwnedMessage answer(10, wire_test::ToBytes("welcome"));
  // Respond gets the info from the notify, which carries the request's id, so the answer finds the
  // call waiting at the client.
  ASSERT_TRUE(server.Respond(request.info, *answer, true));
  Outcome o = outcome.get();
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.data, wire_test::ToBytes("welcome"));
  EXPECT_EQ(server.greeting.size(), 25u);

  OwnedMessage notice(60031, wire_test::ToBytes("table data"));
  KslPacketInfo info{server.GetSocket(), 0, 0, 0, {0, 0}};
  // The serving end can also send unasked; with no response wanted, the message reaches the
  // client's owner as a notice.
  ASSERT_TRUE(server.Request(&info, notice.get(), nullptr, nullptr, 0));
  Notify n;
  ASSERT_TRUE(TakeNotify(owner_, n));
  EXPECT_EQ(n.messageId, 60031u);
  EXPECT_EQ(n.data, wire_test::ToBytes("table data"));
  // Closed before the leftovers are freed, so that no further notify can be posted to serverOwner.
  server.Close();
  FreeLeftNotifies(serverOwner);
}

}  // namespace
