package android.media;

import android.content.Context;
import android.net.Uri;
import com.velmor.AI.lorvantiquel.testing.Recorder;
import java.util.Objects;

/** Desktop stand-in of the media scanner: records the scan requests; a context is required. */
public class MediaScannerConnection {
  public interface OnScanCompletedListener {
    void onScanCompleted(String path, Uri uri);
  }

  public interface MediaScannerConnectionClient extends OnScanCompletedListener {
    void onMediaScannerConnected();
  }

  public MediaScannerConnection(Context context, MediaScannerConnectionClient client) {
    Objects.requireNonNull(context, "a media scanner needs a context");
    Recorder.enter(null, "MediaScannerConnection", context, client);
  }

  public static void scanFile(Context context, String[] paths, String[] mimeTypes, OnScanCompletedListener callback) {
    Objects.requireNonNull(context, "a media scan needs a context");
    Recorder.enter(null, "MediaScannerConnection.scanFile", context, paths, mimeTypes, callback);
  }
}
