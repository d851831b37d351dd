package android.content;

/** Desktop stand-in of an intent: a launch request for one package. */
public class Intent {
  public static final String ACTION_MAIN = "android.intent.action.MAIN";
  private final String action;
  private final String packageName;

  public Intent(String action, String packageName) {
    this.action = action;
    this.packageName = packageName;
  }

  public String getAction() {
    return action;
  }

  public String getPackage() {
    return packageName;
  }

  @Override
  public String toString() {
    return "Intent(" + action + ", " + packageName + ")";
  }
}
