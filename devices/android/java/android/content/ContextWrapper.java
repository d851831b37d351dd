package android.content;

import android.content.pm.PackageManager;
import com.velmor.AI.lorvantiquel.testing.Recorder;

/** Desktop stand-in: answers with the package name and package manager the tests set up. */
public class ContextWrapper extends Context {
  private static final PackageManager packageManager = new PackageManager();

  @Override
  public Context getApplicationContext() {
    return android.app.Application.get();
  }

  @Override
  public String getPackageName() {
    return Recorder.packageName();
  }

  @Override
  public PackageManager getPackageManager() {
    return packageManager;
  }

  @Override
  public void startActivity(Intent intent) {
    Recorder.enter(this, "startActivity", intent);
  }
}
