package android.content;

import android.content.pm.PackageManager;

/** Desktop stand-in of the Android context: the calls the shell makes of it. */
public abstract class Context {
  public abstract Context getApplicationContext();

  public abstract String getPackageName();

  public abstract PackageManager getPackageManager();

  public abstract void startActivity(Intent intent);
}
