// The network thread: one io_context, run by one thread, that every socket of the command channels
// uses. Connect, receive and send completions run there.
#pragma once

#include <boost/asio/io_context.hpp>

class NetIo {
 public:
  // Starts the thread on first use; the thread is stopped and joined when the process exits.
  static boost::asio::io_context& Context();
  static bool OnNetworkThread();
};
