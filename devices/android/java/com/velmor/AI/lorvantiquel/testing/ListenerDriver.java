package com.velmor.AI.lorvantiquel.testing;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Calls the wearable listeners the way the Android part does: on threads of its own, never the
 * shell's main thread. Each call waits for its threads (at most ten seconds) and returns "ok", or
 * the text of the first exception that a listener call threw back.
 */
public final class ListenerDriver {
  private static final long JOIN_MS = 10_000;

  private ListenerDriver() {}

  private static String run(int threads, int callsEach, Runnable call) throws InterruptedException {
    AtomicReference<Throwable> failure = new AtomicReference<>();
    List<Thread> started = new ArrayList<>();
    for (int t = 0; t < threads; t++) {
      Thread th = new Thread(() -> {
        for (int i = 0; i < callsEach; i++) {
          try {
            call.run();
          } catch (Throwable e) {
            failure.compareAndSet(null, e);
            return;
          }
        }
      }, "wear-listener-" + t);
      th.start();
      started.add(th);
    }
    for (Thread th : started) {
      th.join(JOIN_MS);
      if (th.isAlive()) return "timeout";
    }
    Throwable e = failure.get();
    return e == null ? "ok" : e.toString();
  }

  public static String nsdState(com.velmor.ai.android_wear_connection.nsd.StateListener l, int code, String msg)
      throws InterruptedException {
    return run(1, 1, () -> l.OnStateResult(code, msg));
  }

  public static String nsdStateConcurrently(com.velmor.ai.android_wear_connection.nsd.StateListener l, int threads,
      int callsEach) throws InterruptedException {
    return run(threads, callsEach, () -> l.OnStateResult(7, "concurrent"));
  }

  public static String bleState(com.velmor.ai.android_wear_connection.ble.StateListener l, int code, String msg)
      throws InterruptedException {
    return run(1, 1, () -> l.OnStateResult(code, msg));
  }

  public static String bleMsg(com.velmor.ai.android_wear_connection.ble.StateListener l, Object message)
      throws InterruptedException {
    return run(1, 1, () -> l.OnMsg(message));
  }

  /** Calls Object's own methods on a proxy (answered on the Java side, never by the handler). */
  public static String objectMethods(Object proxy) {
    return proxy.equals(proxy) + " " + (proxy.hashCode() == System.identityHashCode(proxy)) + " "
        + proxy.toString().startsWith("NativeProxy[");
  }
}
