package android.media;

import android.content.Context;
import android.net.Uri;
import com.velmor.AI.lorvantiquel.testing.Recorder;

/** Desktop stand-in of the media scanner: records the scan requests. */
public class MediaScannerConnection {
  public interface OnScanCompletedListener {
    void onScanCompleted(String path, Uri uri);
  }

  public interface MediaScannerConnectionClient extends OnScanCompletedListener {
    void onMediaScannerConnected();
  }

  public MediaScannerConnection(Context context, MediaScannerConnectionClient client) {
    Recorder.enter(null, "MediaScannerConnection", context, client);
  }

  public static void scanFile(Context context, String[] paths, String[] mimeTypes, OnScanCompletedListener callback) {
    Recorder.enter(null, "MediaScannerConnection.scanFile", context, paths, mimeTypes, callback);
  }
}
