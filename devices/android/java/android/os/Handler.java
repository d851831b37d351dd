package android.os;

/** Desktop stand-in: posts runnables to a looper's queue. */
public class Handler {
  private final Looper looper;

  public Handler(Looper looper) {
    this.looper = looper;
  }

  public final boolean post(Runnable r) {
    looper.enqueue(r);
    return true;
  }
}
