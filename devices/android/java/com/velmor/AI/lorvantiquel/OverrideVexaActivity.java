package com.velmor.AI.lorvantiquel;

import android.app.Activity;
import com.velmor.AI.lorvantiquel.testing.Recorder;
import org.quorvella.engine.QuorvellaPlayer;

/**
 * The app's activity, as the desktop stand-in of the Android part. Every method the shell calls
 * records its call and arguments with {@link Recorder}, answers what the tests set there (or a
 * zero value) and throws when the tests ask it to.
 */
public class OverrideVexaActivity extends Activity {
  public static OverrideVexaActivity instance;

  /** Which activity received a call (the tests install several in turn). */
  public final String label;

  public OverrideVexaActivity(String label) {
    this.label = label;
  }

  /** What the activity does when it is created: it becomes the running activity. */
  public void onCreate() {
    instance = this;
    QuorvellaPlayer.currentActivity = this;
  }

  // ---- records of the recognition service ----

  public static class VelMetaData {
    public boolean isNull;
    public int bindId;
    public int playerId;
    public int dataType;
    public int screenDis;
    public int[] actionResult;
    public float[] objectBbox;
    public float[] faceBbox;
    public int[] index;
    public float[] x;
    public float[] y;
    public float[] z;
    public float[] w;
  }

  public static class VelMetaDatas {
    public boolean isNull;
    public VelMetaData[] velMetaData;
  }

  public static class DLScheduleData {
    public int totalSchedule;
    public int curSchedule;
    public int state;
  }

  // ---- recognition, camera, permissions, wearables, preview, mini program, casting ----

  public void SetAlgorithmUpateUrlAndroid(String url) { Recorder.enter(this, "SetAlgorithmUpateUrlAndroid", url); }

  public int CheckDeviceAndroid(String model, String graphics) {
    return Recorder.asInt(Recorder.enter(this, "CheckDeviceAndroid", model, graphics));
  }

  public void SetUploadImageAndroid(String path, String timeStamp, String busCode) {
    Recorder.enter(this, "SetUploadImageAndroid", path, timeStamp, busCode);
  }

  public void JumpAppFromMarket(String path, int channel, int platform) {
    Recorder.enter(this, "JumpAppFromMarket", path, channel, platform);
  }

  public void QuitApp() { Recorder.enter(this, "QuitApp"); }

  public void SetACSwitch(int iSwitch) { Recorder.enter(this, "SetACSwitch", iSwitch); }

  public boolean CheckPermission(String permissionName) {
    return Recorder.asBool(Recorder.enter(this, "CheckPermission", permissionName));
  }

  public void AskPermission(String permissionName) { Recorder.enter(this, "AskPermission", permissionName); }

  public void gotoAppPermissionSettings() { Recorder.enter(this, "gotoAppPermissionSettings"); }

  public void InitAlgorithmAndroid() { Recorder.enter(this, "InitAlgorithmAndroid"); }

  public boolean VexaStartCamera() { return Recorder.asBool(Recorder.enter(this, "VexaStartCamera")); }

  public void VexaCloseCamera() { Recorder.enter(this, "VexaCloseCamera"); }

  public void SetConsumerOpS(boolean boo) { Recorder.enter(this, "SetConsumerOpS", boo); }

  public void SetConfiguration(boolean boo, int mode) { Recorder.enter(this, "SetConfiguration", boo, mode); }

  public void CheckUpdateAlgorithmAndroid(String algorithmVersion) {
    Recorder.enter(this, "CheckUpdateAlgorithmAndroid", algorithmVersion);
  }

  public void InitWearDevices(int channel) { Recorder.enter(this, "InitWearDevices", channel); }

  public int CheckWearDevicesInitState() { return Recorder.asInt(Recorder.enter(this, "CheckWearDevicesInitState")); }

  public void StartWearDevices(int channel) { Recorder.enter(this, "StartWearDevices", channel); }

  public void StopWearDevices(int channel) { Recorder.enter(this, "StopWearDevices", channel); }

  public int CheckRunningStateAndroid() { return Recorder.asInt(Recorder.enter(this, "CheckRunningStateAndroid")); }

  public void SwitchRecoModeService(int type) { Recorder.enter(this, "SwitchRecoModeService", type); }

  public int GetOhShapeResultService(int playerId, int actionId) {
    return Recorder.asInt(Recorder.enter(this, "GetOhShapeResultService", playerId, actionId));
  }

  public void AddPreViewToVeax(int width, int height, int left, int top) {
    Recorder.enter(this, "AddPreViewToVeax", width, height, left, top);
  }

  public void RemovePreViewFromVeax() { Recorder.enter(this, "RemovePreViewFromVeax"); }

  public void ControlUDPServers(int action) { Recorder.enter(this, "ControlUDPServers", action); }

  public String GetUDPServerInfo() { return Recorder.asString(Recorder.enter(this, "GetUDPServerInfo")); }

  public boolean IsMiniProgramConnected() { return Recorder.asBool(Recorder.enter(this, "IsMiniProgramConnected")); }

  public void OpenCastSettings() { Recorder.enter(this, "OpenCastSettings"); }

  // ---- login, payment, sharing ----

  public void WXLogin() { Recorder.enter(this, "WXLogin"); }

  public void miguLogin() { Recorder.enter(this, "miguLogin"); }

  public void ShareLogin() { Recorder.enter(this, "ShareLogin"); }

  public void miguLogout() { Recorder.enter(this, "miguLogout"); }

  public void ShareLogout() { Recorder.enter(this, "ShareLogout"); }

  public void miguInit() { Recorder.enter(this, "miguInit"); }

  public boolean IsShareLogin() { return Recorder.asBool(Recorder.enter(this, "IsShareLogin")); }

  public void EnterPay() { Recorder.enter(this, "EnterPay"); }

  public void QuitPay() { Recorder.enter(this, "QuitPay"); }

  public void AskPayedPurchase() { Recorder.enter(this, "AskPayedPurchase"); }

  public void ConfirmPurchase(String data) { Recorder.enter(this, "ConfirmPurchase", data); }

  public void AskPayUrl(String data) { Recorder.enter(this, "AskPayUrl", data); }

  public void PayPolling(boolean isStart, String tradeNum, int flowType) {
    Recorder.enter(this, "PayPolling", isStart, tradeNum, flowType);
  }

  public void ShareContent(String s) { Recorder.enter(this, "ShareContent", s); }

  // ---- queries over raw JNI ----

  public VelMetaDatas GetVelMetaDatasJni(int type) {
    Recorder.enter(this, "GetVelMetaDatasJni", type);
    return Recorder.poses();
  }

  public DLScheduleData CheckDLScheduleAndroid(int type) {
    Recorder.enter(this, "CheckDLScheduleAndroid", type);
    return Recorder.schedule();
  }
}
