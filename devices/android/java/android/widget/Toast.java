package android.widget;

import android.content.Context;
import com.velmor.AI.lorvantiquel.testing.Recorder;

/** Desktop stand-in of a toast: showing it records its text, length and the showing thread. */
public class Toast {
  public static final int LENGTH_SHORT = 0;
  public static final int LENGTH_LONG = 1;
  private final Context context;
  private final CharSequence text;
  private final int duration;

  private Toast(Context context, CharSequence text, int duration) {
    this.context = context;
    this.text = text;
    this.duration = duration;
  }

  public static Toast makeText(Context context, CharSequence text, int duration) {
    Recorder.enter(null, "Toast.makeText", context, text, duration);
    return new Toast(context, text, duration);
  }

  public void show() {
    Recorder.enter(null, "Toast.show", context, text, duration, "thread=" + Thread.currentThread().getName());
  }
}
