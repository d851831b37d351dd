package android.os;

import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;

/**
 * Desktop stand-in of Android's looper: the main looper runs its queue on a thread of its own
 * (the UI thread, named "main-looper"), started on first use. A failing message is reported on
 * standard error and the loop goes on.
 */
public final class Looper {
  private static Looper main;
  private final BlockingQueue<Runnable> queue = new LinkedBlockingQueue<>();
  private final Thread thread;

  private Looper(String name) {
    thread = new Thread(this::loop, name);
    thread.setDaemon(true);
    thread.start();
  }

  public static synchronized Looper getMainLooper() {
    if (main == null) main = new Looper("main-looper");
    return main;
  }

  /** The looper of the calling thread, null when it has none. */
  public static Looper myLooper() {
    Looper m;
    synchronized (Looper.class) {
      m = main;
    }
    return m != null && Thread.currentThread() == m.thread ? m : null;
  }

  public Thread getThread() {
    return thread;
  }

  void enqueue(Runnable r) {
    queue.add(r);
  }

  private void loop() {
    while (true) {
      Runnable r;
      try {
        r = queue.take();
      } catch (InterruptedException e) {
        return;
      }
      try {
        r.run();
      } catch (RuntimeException e) {
        System.err.println("Looper: a message failed: " + e);
      }
    }
  }
}
