package android.os;

import com.velmor.AI.lorvantiquel.testing.Recorder;
import java.io.File;

/** Desktop stand-in: the external storage root is the one the tests set (null when none). */
public class Environment {
  public static File getExternalStorageDirectory() {
    Recorder.enter(null, "getExternalStorageDirectory");
    String root = Recorder.externalStorage();
    return root == null ? null : new File(root);
  }
}
