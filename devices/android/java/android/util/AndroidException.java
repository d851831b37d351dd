package android.util;

/** Desktop stand-in of Android's checked base exception. */
public class AndroidException extends Exception {
  private static final long serialVersionUID = 1L;

  public AndroidException(String message) {
    super(message);
  }
}
