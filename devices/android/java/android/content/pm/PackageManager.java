package android.content.pm;

import android.content.Intent;
import com.velmor.AI.lorvantiquel.testing.Recorder;

/** Desktop stand-in of the package manager over the packages the tests install. */
public class PackageManager {
  /** Raised for a package that is not installed. */
  public static class NameNotFoundException extends android.util.AndroidException {
    private static final long serialVersionUID = 1L;

    public NameNotFoundException(String name) {
      super(name);
    }
  }

  public PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException {
    Recorder.enter(this, "getPackageInfo", packageName, flags);
    if (packageName == null || !Recorder.isInstalled(packageName)) throw new NameNotFoundException(packageName);
    PackageInfo info = new PackageInfo();
    info.packageName = packageName;
    return info;
  }

  public Intent getLaunchIntentForPackage(String packageName) {
    Recorder.enter(this, "getLaunchIntentForPackage", packageName);
    if (packageName == null || !Recorder.isLaunchable(packageName)) return null;
    return new Intent(Intent.ACTION_MAIN, packageName);
  }
}
