package android.app;

import android.content.ContextWrapper;

/** Desktop stand-in: the one application context of the process. */
public class Application extends ContextWrapper {
  private static final Application instance = new Application();

  public static Application get() {
    return instance;
  }
}
