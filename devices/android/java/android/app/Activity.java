package android.app;

import android.content.ContextWrapper;
import android.os.Handler;
import android.os.Looper;

/** Desktop stand-in of an activity: a context whose UI thread is the main looper's thread. */
public class Activity extends ContextWrapper {
  private final Handler uiHandler = new Handler(Looper.getMainLooper());

  /** Runs the action now when called on the UI thread, else posts it to the UI thread's queue. */
  public final void runOnUiThread(Runnable action) {
    if (Looper.myLooper() == Looper.getMainLooper()) action.run();
    else uiHandler.post(action);
  }
}
